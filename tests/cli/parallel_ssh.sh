#!/usr/bin/env bash
# GNU parallel over ssh, for real: the test starts an sshd of its own on 127.0.0.1 (a free port,
# a throw-away host key and user key, every file in a folder of its own, no PAM, as the current
# user), and runs the companion through `parallel --sshlogin` with two logins to it and `:` for
# this machine, shipping the program with --basefile into a fresh remote working folder, as a
# user would to a fresh host. The output, the messages and the status must be byte for byte
# those of one process:
#   - the tab mode in blocks of a fixed number of lines, each told its first line
#     (--first-line), with bad lines in one block: standard output, standard error, status 1;
#   - --csv with the header on each block (--header 1, --csv) and --part {#}: standard output
#     and status 0, nothing on standard error; with a bad record, the output and status 1.
# The server is stopped however the test ends. Skipped (status 77) only when sshd is missing.
#   parallel_ssh.sh PROGRAM PARALLEL
set -uo pipefail
program=$1
parallel=$2
sshd=/usr/sbin/sshd
if [ ! -x "$sshd" ]; then
  echo "SKIP: $sshd is missing (Debian's openssh-server; scripts/setup.sh installs it)"
  exit 77
fi
for tool in "$parallel" ssh ssh-keygen rsync perl; do
  command -v "$tool" > /dev/null || { echo "FAIL $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

work=$(mktemp -d)
sshd_pid=
stop() {
  if [ -n "$sshd_pid" ]; then
    kill "$sshd_pid" 2> /dev/null
    wait "$sshd_pid" 2> /dev/null
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP

# The keys, made here and gone with the folder.
ssh-keygen -q -t ed25519 -N '' -C quenvar-test-host -f "$work/host_key" || exit 1
ssh-keygen -q -t ed25519 -N '' -C quenvar-test-user -f "$work/user_key" || exit 1
cp "$work/user_key.pub" "$work/authorized_keys"
user=$(id -un)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

cat > "$work/sshd_config" << EOF
ListenAddress 127.0.0.1
Port $port
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
AllowUsers $user
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
MaxStartups 100
MaxSessions 100
LogLevel ERROR
EOF
# As root, sshd wants its empty privilege-separation folder (the package makes it at boot).
if [ "$(id -u)" = 0 ] && [ ! -d /run/sshd ]; then mkdir /run/sshd && chmod 0755 /run/sshd; fi
"$sshd" -D -e -f "$work/sshd_config" 2> "$work/sshd.log" &
sshd_pid=$!

# The client: both logins go to that server, whose host key is known in advance.
echo "[127.0.0.1]:$port $(cat "$work/host_key.pub")" > "$work/known_hosts"
cat > "$work/ssh_config" << EOF
Host quenvar-login-a quenvar-login-b
  HostName 127.0.0.1
  Port $port
  User $user
  IdentityFile $work/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  LogLevel ERROR
EOF
ssh_command="ssh -F $work/ssh_config"
up=0
for ((i = 0; i < 100; ++i)); do
  if $ssh_command quenvar-login-a true 2> "$work/ssh.err"; then
    up=1
    break
  fi
  kill -0 "$sshd_pid" 2> /dev/null || break
  sleep 0.1
done
if [ "$up" = 0 ]; then
  echo "FAIL the test's sshd does not take the login: $(cat "$work/ssh.err") $(cat "$work/sshd.log")"
  exit 1
fi

# The program is shipped from the folder this side works in; the remote jobs work in a fresh
# folder, which gets the program by --basefile and is removed after (--cleanup).
# On this one machine the copy that the logins get there serves the jobs of `:` as well, which
# parallel runs in the working folder too (basefiles go to every login before the first job).
# parallel keeps what it notes of the logins under $HOME/.parallel: here, in the test's folder.
mkdir "$work/here" "$work/home"
cp "$program" "$work/here/quenvar-calc"
cd "$work/here" || exit 1
export HOME=$work/home
remote=$work/remote
logins=2/quenvar-login-a,2/quenvar-login-b,1/:
over_ssh=(--will-cite --ssh "$ssh_command" --sshlogin "$logins" --basefile quenvar-calc
          --workdir "$remote" --cleanup -k --joblog +"$work/jobs.log")

# 30000 tab lines with bad lines in lines 20001-25000; a CSV file of 20000 records.
awk 'BEGIN {
  for (i = 1; i <= 30000; ++i) {
    if (i == 21234) { print "1\t2"; continue }
    if (i == 22000) { print "10000\t7\t8\t9"; continue }
    if (i % 3 == 0) printf "%d.%02d\t%d\t%d.%03d\n", i * 37 % 9999999, i % 100, i % 3650 + 1, i % 30, i % 1000
    else if (i % 3 == 1) printf "１０%d\t７\t８\n", i % 10
    else printf "%de2\t%d\t-%d.5\n", i, i % 90, i % 12
  }
}' > "$work/in.txt"
awk 'BEGIN {
  print "note,年化利率,投资金额,投资天数"
  for (i = 1; i <= 20000; ++i) {
    if (i % 5 == 0) printf "\"two\nlines, \"\"%d\"\"\",%d.%03d,%d,%d\n", i, i % 30, i % 1000, i * 37 % 9999999, i % 3650 + 1
    else printf "plain %d,%d.5,%d,%d\n", i, i % 12, i, i % 90
  }
}' > "$work/in.csv"
{ head -c 200000 "$work/in.csv"; printf '\nshort,1,2\n'; tail -c +200001 "$work/in.csv"; } > "$work/bad.csv"

compare() {  # WHAT SERIAL_STATUS STATUS [--messages]
  local what=$1 serial_status=$2 status=$3
  cmp -s "$work/serial.out" "$work/parallel.out" ||
    fail "$what: standard output differs: $(cmp "$work/serial.out" "$work/parallel.out" 2>&1)"
  [ "$status" = "$serial_status" ] || fail "$what: status $status, not $serial_status"
  if [ "${4:-}" = --messages ]; then
    cmp -s "$work/serial.err" "$work/parallel.err" ||
      fail "$what: standard error differs: $(diff "$work/serial.err" "$work/parallel.err" | head -5)"
  fi
}

lines=5000
for mode in "" --exact; do
  what="ssh, tab mode ${mode:-(default)}"
  ./quenvar-calc $mode < "$work/in.txt" > "$work/serial.out" 2> "$work/serial.err"
  serial_status=$?
  [ "$serial_status" = 1 ] && [ -s "$work/serial.err" ] || fail "$what: the serial run: status $serial_status"
  "$parallel" "${over_ssh[@]}" --pipe -N "$lines" ./quenvar-calc $mode \
    --first-line "{= \$_ = (\$job->seq() - 1) * $lines + 1 =}" \
    < "$work/in.txt" > "$work/parallel.out" 2> "$work/parallel.err"
  compare "$what" "$serial_status" $? --messages

  what="ssh, --csv ${mode:-(default)}"
  ./quenvar-calc --csv $mode < "$work/in.csv" > "$work/serial.out" 2> "$work/serial.err"
  serial_status=$?
  [ "$serial_status" = 0 ] || fail "$what: the serial run: status $serial_status"
  "$parallel" "${over_ssh[@]}" --csv --header 1 --pipe --block 100k ./quenvar-calc --csv $mode \
    --part '{#}' < "$work/in.csv" > "$work/parallel.out" 2> "$work/parallel.err"
  compare "$what" "$serial_status" $? --messages

  what="ssh, --csv ${mode:-(default)}, a bad record"
  ./quenvar-calc --csv $mode < "$work/bad.csv" > "$work/serial.out" 2> /dev/null
  serial_status=$?
  [ "$serial_status" = 1 ] || fail "$what: the serial run: status $serial_status"
  "$parallel" "${over_ssh[@]}" --csv --header 1 --pipe --block 100k ./quenvar-calc --csv $mode \
    --part '{#}' < "$work/bad.csv" > "$work/parallel.out" 2> "$work/parallel.err"
  compare "$what" "$serial_status" $?
done

# The jobs went to both logins and to this machine; the remote folder was cleaned up after.
for host in quenvar-login-a quenvar-login-b :; do
  awk -F'\t' -v host="$host" 'NR > 1 && $2 == host && $7 == 0 { found = 1 } END { exit !found }' \
    "$work/jobs.log" || fail "no job ran well on $host: $(cat "$work/jobs.log")"
done
[ ! -e "$remote/quenvar-calc" ] || fail "the remote folder still holds the program after --cleanup"

[ "$failures" = 0 ] && echo "GNU parallel over ssh: the same output, messages and status as one process"
[ "$failures" = 0 ]
