#include "calc/calculate.h"
namespace calc {
void on_button1_clicked() {}
}  // namespace calc
