#!/bin/sh
# Starts the Qelvane of this folder, wherever the folder was unpacked or installed. Its libraries and Qt's
# plugins are found by the program itself (lib/ beside bin/); MeCab is pointed at the dictionary in lib/,
# unless the caller names a mecabrc of their own.
here=$(dirname "$(readlink -f "$0")")
# The mecabrc a launcher chose is marked as such: the program passes its environment on when it reopens from
# another folder (after a move, after an update), and that folder's launcher replaces the old folder's choice.
if [ -n "${MECABRC:-}" ] && [ "$MECABRC" = "${QELVANE_LAUNCHER_MECABRC:-}" ]; then
  unset MECABRC
fi
unset QELVANE_LAUNCHER_MECABRC
if [ -z "${MECABRC:-}" ] && [ -f "$here/lib/mecab/mecabrc" ]; then
  MECABRC="$here/lib/mecab/mecabrc"
  QELVANE_LAUNCHER_MECABRC=$MECABRC
  export MECABRC QELVANE_LAUNCHER_MECABRC
fi
exec "$here/bin/qelvane" "$@"
