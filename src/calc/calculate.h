#pragma once
// The Calculate handler, bound to the clicked event of 按钮1. It reads the three inputs of the
// calculator window and shows the estimated return of a fixed-term investment at a simple rate:
//
//   r  = to_number(编辑框3)            rate in percent
//   q  = r ÷ 100                       written into 编辑框4 with number_to_text and read back: c
//   d  = to_number(编辑框1)            amount
//   t1 = c × d,  t2 = t1 ÷ 365
//   e  = to_number(编辑框2)            days
//   t3 = t2 × e
//   编辑框5 = number_to_text(round_to_digits(t3, 2))
//
// Each operation is formed in the extended format and stored as a double
// (calc/detail/x87_extended.h); the order (rate × amount, ÷ 365, × days) fixes the last bits. Each
// Text read is released as soon as it is converted, each Text written right after the write.
// Nothing is checked: an empty or non-numeric field counts as 0, too large inputs give an infinite
// return.
//
//   amount "10000", days "7", rate "8"  ->  编辑框4 "0.08", 编辑框5 "15.34"
//   amount "1000", days "365", rate "1.234499999999996"  ->  编辑框4 "0.012345", 编辑框5 "12.35"
namespace calc {

void on_button1_clicked();

}  // namespace calc
