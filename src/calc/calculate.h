#pragma once
// The Calculate handler, bound to the clicked event of 按钮1.
namespace calc {
void on_button1_clicked();
}  // namespace calc
