# Sourced by the test scripts that start servers: wait_for SECONDS COMMAND...
# runs COMMAND, its output thrown away, every tenth of a second until it
# succeeds; fails once SECONDS have passed.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" > /dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
