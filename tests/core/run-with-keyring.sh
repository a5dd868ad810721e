#!/bin/sh
# Runs a test program inside its own D-Bus session with an unlocked
# gnome-keyring, in throw-away home folders. Exits 77 (skip) where the
# session bus or the keyring daemon is not installed.
set -eu

if [ "${LUMORA_KEYRING_SESSION:-}" != 1 ]; then
    for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
    LUMORA_KEYRING_SESSION=1 exec dbus-run-session -- sh "$0" "$@"
fi

tmp=$(mktemp -d)
keyring_pid=
cleanup() {
    if [ -n "$keyring_pid" ]; then
        kill "$keyring_pid" 2>/dev/null || true
        wait "$keyring_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
    XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# --unlock reads the password of the login keyring from standard input and
# creates that keyring unlocked, so nothing ever prompts.
printf '%s' lumora-test | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$tmp/keyring.log" 2>&1 &
keyring_pid=$!

# Wait until the daemon owns the Secret Service name; asking earlier would
# let the bus start a second, locked daemon.
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$keyring_pid" 2>/dev/null; then
        echo "FAIL: gnome-keyring-daemon did not come up"
        cat "$tmp/keyring.log"
        exit 1
    fi
    sleep 0.05
done

set +e
LUMORA_KEYRING_READY=1 "$@"
rc=$?
set -e
exit "$rc"
