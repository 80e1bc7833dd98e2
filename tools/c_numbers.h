#pragma once
// The generators write numbers with printf-style formats. A program that has taken its locale from
// the environment (any Qt program, the test programs among them) would write "," as the decimal
// point in a German session: CNumbers switches this thread to the C locale's numbers for a scope.

#include <clocale>
#include <locale.h>

namespace tarvex::tools {

class CNumbers {
public:
    CNumbers() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0))) {
        if (c_) previous_ = uselocale(c_);
    }
    ~CNumbers() {
        if (!c_) return;
        uselocale(previous_);
        freelocale(c_);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t c_;
    locale_t previous_ = static_cast<locale_t>(0);
};

} // namespace tarvex::tools
