/* The peer of the companion's default mode: what a user would write in C to get the return of
 * each line of amount, days and rate (tab-separated), with the C library's conversions and the
 * formula in doubles. One result a line, "%.2f". Benchmark only (scripts/bench.sh). */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  char line[4096];
  while (fgets(line, sizeof line, stdin) != NULL) {
    char* p = line;
    const double amount = strtod(p, &p);
    const double days = strtod(p, &p);
    const double rate = strtod(p, &p);
    printf("%.2f\n", amount * rate / 100 / 365 * days);
  }
  return 0;
}
