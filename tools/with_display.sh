#!/usr/bin/env bash
# Runs a command with an X display: the caller's, or a private Xvfb when there is none (CI, ssh).
# OEMDIY_SCREEN=WxHxD sets the private display's screen (default 1280x800x24).
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 ${OEMDIY_SCREEN:-1280x800x24} -nolisten tcp" "$@"
