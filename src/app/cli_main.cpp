// tarvex-cli: the command-line tool. It links the core only.
#include "app/cli.h"

#include <iostream>

int main(int argc, char** argv) {
    return tarvex::run_cli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
