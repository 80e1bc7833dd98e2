// tarvex: the desktop program.
#include "app/program_main.h"

int main(int argc, char** argv) {
    return tarvex::run_program(argc, argv);
}
