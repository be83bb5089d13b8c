#!/bin/sh
# Starts the Qelvane of this folder, wherever the folder was unpacked or installed. Its libraries and Qt's
# plugins are found by the program itself (lib/ beside bin/); MeCab is pointed at the dictionary in lib/,
# unless the caller names a mecabrc of their own.
here=$(dirname "$(readlink -f "$0")")
if [ -z "${MECABRC:-}" ] && [ -f "$here/lib/mecab/mecabrc" ]; then
  MECABRC="$here/lib/mecab/mecabrc"
  export MECABRC
fi
exec "$here/bin/qelvane" "$@"
