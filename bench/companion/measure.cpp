// One timed run of a program for scripts/bench.sh:
//
//   quenvar_bench_measure INPUT -- PROGRAM [ARGUMENTS...]
//
// runs PROGRAM with INPUT as its standard input and its standard output thrown away (/dev/null),
// waits for it and prints "<wall seconds> <peak resident KiB> <exit status>". The caller pins it
// (taskset): the program inherits the affinity. Exit status 0 when the program ran, whatever it
// returned; 1 when it could not be started.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fputs("usage: quenvar_bench_measure INPUT -- PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  const int input = open(argv[1], O_RDONLY);
  const int output = open("/dev/null", O_WRONLY);
  if (input < 0 || output < 0) {
    std::perror("quenvar_bench_measure: open");
    return 1;
  }
  const double start = now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("quenvar_bench_measure: fork");
    return 1;
  }
  if (child == 0) {
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    execvp(argv[3], argv + 3);
    std::perror(argv[3]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("quenvar_bench_measure: wait4");
    return 1;
  }
  const double seconds = now() - start;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%.6f %ld %d\n", seconds, usage.ru_maxrss, code);
  return code == 127 ? 1 : 0;
}
