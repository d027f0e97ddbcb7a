#!/usr/bin/env bash
# scripts/run against a real stand-in server and a stand-in client: the client opens only once
# the server answers; a server that stops (its port taken) or never answers stops the script
# with the server's words; nothing is left running in any case.
# Usage: run_script_test.sh <stand-in server program>
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
server_program=$1
work=$(mktemp -d /tmp/mirvola-run-test.XXXXXX)
holder=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A port that nothing holds, or one held by a listener of this test (which says its port).
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
answers_on() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
left_running() { pgrep -f -- "--port $1 --days-to-today" >/dev/null; }

# The stand-in client: says whether the server answered when it started, and its arguments.
cat >"$work/client" <<'CLIENT'
#!/usr/bin/env bash
if (exec 3<>"/dev/tcp/127.0.0.1/$MIRVOLA_RUN_PORT") 2>/dev/null; then echo answered >"$MARKER"; else echo silent >"$MARKER"; fi
echo "$*" >>"$MARKER"
exit 3
CLIENT
chmod +x "$work/client"

run() { # port, server program, wait; the script's stderr in $work/err, its status echoed
  MARKER="$work/marker" MIRVOLA_RUN_PORT=$1 MIRVOLA_RUN_SERVER=$2 MIRVOLA_RUN_CLIENT="$work/client" \
    MIRVOLA_RUN_WAIT=$3 "$here/scripts/run" --un-argument >"$work/out" 2>"$work/err"
  echo $?
}

# 1. The server answers: the client opens with it answering, its arguments and exit status go
# through, and the server stops with the script.
port=$(free_port)
status=$(run "$port" "$server_program" 20)
[ "$status" = 3 ] || fail "answering server: status $status, not the client's 3"
[ "$(head -1 "$work/marker" 2>/dev/null)" = answered ] || fail "the client opened before the server answered"
grep -qx -- '--un-argument' "$work/marker" 2>/dev/null || fail "the client did not get the script's arguments"
answers_on "$port" && fail "the server still answers on $port after the script"
left_running "$port" && fail "the server is left running"
rm -f "$work/marker"

# 2. The port is taken: the server says so and stops; the client never opens.
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(120)' >"$work/holder" &
holder=$!
for _ in $(seq 100); do [ -s "$work/holder" ] && break; sleep 0.05; done
port=$(cat "$work/holder")
status=$(run "$port" "$server_program" 20)
[ "$status" = 1 ] || fail "port taken: status $status, not 1"
[ -e "$work/marker" ] && fail "port taken: the client opened on the other program"
grep -q "stopped (exit status 1) before it answered on 127.0.0.1:$port" "$work/err" || fail "port taken: no clear message"
grep -q "Impossible d'écouter sur 127.0.0.1:$port" "$work/err" || fail "port taken: the server's own words are missing"
left_running "$port" && fail "port taken: the server is left running"
kill "$holder" 2>/dev/null
holder=""

# 3. A server that never answers: the script gives up after its wait and stops it. The wait is
# long enough for the mute server to have started and spoken on a loaded machine (1 s was not).
cat >"$work/mute" <<MUTE
#!/usr/bin/env bash
echo \$\$ >"$work/mute.pid"
echo "Chargement..."
exec sleep 120
MUTE
chmod +x "$work/mute"
port=$(free_port)
status=$(run "$port" "$work/mute" 4)
[ "$status" = 1 ] || fail "mute server: status $status, not 1"
[ -e "$work/marker" ] && fail "mute server: the client opened"
grep -q "did not answer on 127.0.0.1:$port within 4 s" "$work/err" || fail "mute server: no clear message"
grep -q "Chargement..." "$work/err" || fail "mute server: its words are missing"
kill -0 "$(cat "$work/mute.pid")" 2>/dev/null && fail "mute server: left running"

if [ "$failures" -gt 0 ]; then
  echo "--- last stderr of scripts/run:" >&2
  cat "$work/err" >&2
  exit 1
fi
echo "scripts/run: 3 cases passed"
