#!/usr/bin/env bash
# Brings the translation files up to date with the words in the code, after
# a text of ours was added or changed: lupdate from Debian's qt6-l10n-tools.
# New and changed texts are left unfinished in the .ts file, for a translator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
for ts in words/quillfen_*.ts; do
  /usr/lib/qt6/bin/lupdate -no-obsolete -locations none -source-language ko_KR \
    -target-language "$(basename "$ts" .ts | sed 's/^quillfen_//')" words ui app -ts "$ts"
done
