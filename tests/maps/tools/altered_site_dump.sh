#!/bin/sh
# site_dump with the first position it prints moved by one base: the comparisons must see it.
"$SITE_DUMP" "$@" | awk -F'\t' 'NR == 1 { split($3, h, ","); sub(/^[0-9-]+/, "", h[1]); n = split($3, all, ",");
  p = substr(all[1], 1, index(all[1], ":") - 1) + 1; $3 = p h[1]; for (i = 2; i <= n; i++) $3 = $3 "," all[i] }
  { print }' OFS='\t'
