#!/usr/bin/env bash
# Seeds for the fuzz targets from the documented cases (tests/data/cases/*.cases):
#
#   fuzz/seed_from_cases.sh OUT_DIR
#
# writes OUT_DIR/<target>/case-<id>[-gm<n>] for every case whose input the target's byte format
# can hold:
#   cjd_fuzz_reader        the typed text of every scan case;
#   cjd_fuzz_convert       the text of every parse and parse_groups case, and the scan texts;
#   cjd_fuzz_plain_reader  the working length's byte, then the input of every plain_scan case;
#   cjd_fuzz_arith         the working length's byte (1 + byte % 98), then the two operands of add,
#                          minus, xxxx and cmpcjd in the generator's layout (tests/common/oracle/
#                          generator.h: flags, count, limbs of two bytes, the exponent as one, two
#                          or four bytes), then an integer operand's four bytes;
#   cjd_fuzz_divide        the same for the operands of xchu;
#   cjd_fuzz_plain_arith   the working length's byte (byte % 100), the two arrays of plain_add and
#                          plain_xxxx (or the dividend of plain_xchu and an empty array), a zero
#                          factor, the divisor and the limb count.
# Records outside the layout (invalid ones, a zero with the flag 1, an exponent beyond 10^8 or
# more limbs than the working length) and texts longer than 4096 bytes (libFuzzer's default
# largest input, which a longer seed would raise for the whole run) are left out. Nothing is
# written into the repository: OUT_DIR is the caller's.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
out="$1"
cases="$(cd "$(dirname "$0")/../tests/data/cases" && pwd)"

# ---- Reading the notation ----------------------------------------------------------------------

text_re='^[[:space:]]*"(([^"\\]|\\.)*)"(\*([0-9]+))?'
join_re='^[[:space:]]*\+[[:space:]]*"'
record_re='^[[:space:]]*\{(-?[0-9]+), \{([-0-9, ]*)\}, (-?[0-9]+), (-?[0-9]+), (-?[0-9]+)\}'
limbs_re='^[[:space:]]*\{([-0-9, ]*)\}'
integer_re='^[[:space:]]*(-?[0-9]+)([[:space:]]|$)'
skip_re='^[[:space:]]*(--|$)'
case_re='^([^[:space:]]+)[[:space:]]+([^[:space:]]+)[[:space:]]+([^[:space:]]+)[[:space:]]+(.*)$'

# Reads one value from $rest into the globals kind (text, record, limbs, integer, arrow) and its
# parts, and removes it from $rest. A text becomes the escapes printf %b writes it with.
next_value() {
  kind=""
  if [[ $rest =~ $text_re ]]; then
    kind=text
    value=""
    while [[ $rest =~ $text_re ]]; do
      local piece="${BASH_REMATCH[1]}" times="${BASH_REMATCH[4]:-1}"
      rest="${rest:${#BASH_REMATCH[0]}}"
      piece="${piece//\\\"/\\x22}"
      for ((k = 0; k < times; k++)); do value+="$piece"; done
      [[ $rest =~ $join_re ]] || break
      rest="${rest#*+}"
    done
  elif [[ $rest =~ $record_re ]]; then
    kind=record
    rec_f="${BASH_REMATCH[1]}" rec_limbs="${BASH_REMATCH[2]}" rec_mi="${BASH_REMATCH[3]}"
    rec_lew="${BASH_REMATCH[4]}" rec_le10="${BASH_REMATCH[5]}"
    rest="${rest:${#BASH_REMATCH[0]}}"
  elif [[ $rest =~ $limbs_re ]]; then
    kind=limbs
    value="${BASH_REMATCH[1]}"
    rest="${rest:${#BASH_REMATCH[0]}}"
  elif [[ $rest =~ $integer_re ]]; then
    kind=integer
    value="${BASH_REMATCH[1]}"  # as written: a decimal operand may not fit 64 bits
    rest="${rest:${#BASH_REMATCH[0]}}"
  elif [[ $rest =~ ^[[:space:]]*-\> ]]; then
    kind=arrow
  fi
}

# The operands of the case in $rest: kinds[i] and values[i] (a record as "f|limbs|mi|lew|le10").
read_operands() {
  kinds=() values=()
  while :; do
    next_value
    case "$kind" in
      text | limbs | integer) kinds+=("$kind") values+=("$value") ;;
      record) kinds+=(record) values+=("$rec_f|$rec_limbs|$rec_mi|$rec_lew|$rec_le10") ;;
      *) return ;;
    esac
  done
}

# ---- Bytes -------------------------------------------------------------------------------------
# Every writer appends printf %b escapes to $buf (no subshells: a seed is many bytes).

hex() { printf -v h '\\x%02x' "$(($1 & 255))"; buf+="$h"; }
le16() { hex "$1"; hex "$(($1 >> 8))"; }
le32() { le16 "$(($1 & 65535))"; le16 "$((($1 >> 16) & 65535))"; }

# The record "f|limbs|mi|lew|le10" in the generator's layout at the working length $2; status 1,
# and nothing written, when the layout cannot give it.
record_bytes() {
  local IFS='|' n="$2"
  local -a parts=($1)
  local f="${parts[0]}" limbs="${parts[1]}" mi="${parts[2]}" lew="${parts[3]}" le10="${parts[4]}"
  IFS=', '
  local -a l=($limbs)
  local top=0 i v a
  for ((i = 0; i < ${#l[@]}; i++)); do
    v="${l[i]}"
    a="${v#-}"
    ((a <= 9999)) || return 1
    if ((v != 0)); then
      top=$((i + 1))
      ((f == (v < 0 ? 1 : 0))) || return 1
    fi
  done
  ((top == lew && lew <= n && lew <= 255)) || return 1
  if ((lew == 0)); then
    ((f == 0 && le10 == -4)) || return 1
  else
    a="${l[lew - 1]#-}"
    ((le10 == 4 * (lew - 1) + ${#a})) || return 1
  fi
  local mode
  if ((mi >= -128 && mi <= 127)); then
    mode=0
  elif ((mi >= -32768 && mi <= 32767)); then
    mode=3
  elif ((mi >= -100000000 && mi <= 100000000)); then
    mode=4
  else
    return 1
  fi
  hex "$((f | mode << 3))"
  hex "$lew"
  for ((i = 0; i < lew; i++)); do
    a="${l[i]#-}"
    le16 "$a"
  done
  case "$mode" in
    0) hex "$mi" ;;
    3) le16 "$mi" ;;
    4) le32 "$((mi + 100000000))" ;;
  esac
}

# A plain array in the generator's layout (flags 0: limbs of two bytes): the limbs "l0, l1, ..."
# at the working length $2; status 1, and nothing written, beyond the layout.
array_bytes() {
  local IFS=', ' n="$2" top=0 i
  local -a l=($1)
  for ((i = 0; i < ${#l[@]}; i++)); do
    ((l[i] >= 0 && l[i] <= 9999)) || return 1
    ((l[i] == 0)) || top=$((i + 1))
  done
  ((top <= n)) || return 1
  hex 0
  hex "$top"
  for ((i = 0; i < top; i++)); do le16 "${l[i]}"; done
}

# The limbs "l0, l1, ..." of the decimal digits $1 modulo 10000^$2, into $limbs.
decimal_limbs() {
  local digits="$1" n="$2" i=0 chunk
  limbs=""
  while [ -n "$digits" ] && ((i < n)); do
    if ((${#digits} > 4)); then
      chunk="${digits:${#digits}-4}"
      digits="${digits:0:${#digits}-4}"
    else
      chunk="$digits"
      digits=""
    fi
    limbs+="${limbs:+, }$((10#$chunk))"
    i=$((i + 1))
  done
}

# A decimal operand (an integer, or a text of digits) as an array at the working length $3.
decimal_bytes() {
  local digits="$2"
  if [ "$1" = text ]; then printf -v digits '%b' "$2"; fi
  decimal_limbs "$digits" "$3"
  array_bytes "$limbs" "$3"
}

seed() {  # seed TARGET NAME: writes $buf
  printf '%b' "$buf" >"$out/$1/$2"
}

text_seed() {  # text_seed TARGET NAME ESCAPES [PREFIX]
  local file="$out/$1/$2"
  printf '%b%b' "${4:-}" "$3" >"$file"
  # No byte takes fewer than one character to write, so only a long text needs counting.
  if ((${#3} > 4096)) && (($(wc -c <"$file") > 4096)); then rm -f "$file"; fi
}

# ---- The cases ---------------------------------------------------------------------------------

for target in reader convert plain_reader arith divide plain_arith; do
  mkdir -p "$out/cjd_fuzz_$target"
done

for file in "$cases"/*.cases; do
  while IFS= read -r line || [ -n "$line" ]; do
    [[ $line =~ $skip_re ]] && continue
    [[ $line =~ $case_re ]] || continue
    id="${BASH_REMATCH[1]}" gms="${BASH_REMATCH[2]}" op="${BASH_REMATCH[3]}" rest="${BASH_REMATCH[4]}"
    read_operands
    gm_list=(${gms//,/ })
    case "$op" in
      scan)
        text_seed cjd_fuzz_reader "case-$id" "${values[0]}"
        text_seed cjd_fuzz_convert "case-$id" "${values[0]}"
        ;;
      parse | parse_groups)
        text_seed cjd_fuzz_convert "case-$id" "${values[0]}"
        ;;
      plain_scan)
        for gm in "${gm_list[@]}"; do
          printf -v prefix '\\x%02x' "$gm"
          text_seed cjd_fuzz_plain_reader "case-$id-gm$gm" "${values[0]}" "$prefix"
        done
        ;;
      add | minus | xxxx | cmpcjd | xchu)
        target=cjd_fuzz_arith
        [ "$op" = xchu ] && target=cjd_fuzz_divide
        [ "${kinds[0]}" = record ] || continue
        for gm in "${gm_list[@]}"; do
          ((gm >= 1 && gm <= 98)) || continue
          buf=""
          hex "$((gm - 1))"
          record_bytes "${values[0]}" "$gm" || continue
          integer=0
          if [ "${kinds[1]}" = record ]; then
            record_bytes "${values[1]}" "$gm" || continue
          else
            buf+='\x00\x00\x00'  # the value zero; the integer follows
            integer="${values[1]}"
          fi
          if [ "$target" = cjd_fuzz_arith ]; then le32 "$((integer))"; fi
          seed "$target" "case-$id-gm$gm"
        done
        ;;
      plain_add | plain_xxxx | plain_xchu)
        for gm in "${gm_list[@]}"; do
          buf=""
          hex "$gm"
          if [ "$op" = plain_xchu ]; then
            array_bytes "${values[0]}" "$gm" || continue
            buf+='\x00\x00'  # an empty second array
            le32 0
            le32 "$((values[1]))"
            hex "$((${values[2]:-0}))"
          else
            decimal_bytes "${kinds[0]}" "${values[0]}" "$gm" || continue
            decimal_bytes "${kinds[1]}" "${values[1]}" "$gm" || continue
          fi
          seed cjd_fuzz_plain_arith "case-$id-gm$gm"
        done
        ;;
    esac
  done <"$file"
done
