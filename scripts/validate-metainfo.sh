#!/usr/bin/env bash
# Validates the AppStream metainfo file as software centres read it, with one finding allowed:
# the application's identifier is fixed as com.TBCG.dev, whose domain part is not lower case
# as AppStream's convention for identifiers asks. Every other error or warning fails.
#
#   scripts/validate-metainfo.sh FILE
set -euo pipefail

report="$(appstreamcli validate --no-net --format yaml "$1" 2>&1 || true)"
# One "tag severity" pair per issue.
issues="$(printf '%s\n' "$report" | awk '/^- tag: /{tag=$3} /^  severity: /{print tag, $2}')"
bad="$(printf '%s\n' "$issues" | awk '$2 == "error" || $2 == "warning"' | grep -v '^cid-domain-not-lowercase ' || true)"
if [ -n "$bad" ] || ! printf '%s\n' "$report" | grep -q '^Validator:'; then
  printf '%s\n' "$report"
  echo "validate-metainfo: $1 has findings beyond the fixed identifier's upper-case domain" >&2
  exit 1
fi
echo "validate-metainfo: $1 passes (the identifier's upper-case domain aside)"
