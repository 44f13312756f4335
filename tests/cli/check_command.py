"""The command line of the randomised checks of quenvar-calc (csv_check.py, exact_check.py).

  args, rng, emulator = check_command.parse(seed=14, count=("--count", 400))

gives the parsed arguments (--emulator, --seed, the count option and PROGRAM), a random generator
seeded with --seed, and the emulator's command words (--emulator joined them with '|'; none
when it is empty).
"""
import argparse
import random


def parse(seed, count):
    count_option, count_default = count
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", default="", help="command words joined by '|'")
    parser.add_argument("--seed", type=int, default=seed)
    parser.add_argument(count_option, type=int, default=count_default)
    parser.add_argument("program")
    args = parser.parse_args()
    emulator = [w for w in args.emulator.split("|") if w]
    return args, random.Random(args.seed), emulator
