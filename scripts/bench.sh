#!/usr/bin/env bash
# Builds the benchmark flavour and runs the benchmarks of the event table engine over
# generated chronicles of 1,000 and 100,000 events, then the peak-memory program, the windows,
# the report engine, the ZIP backup and its restore, and the exchange files.
# Prints each step of the engine beside the same work done directly with SQLite.
# Extra arguments go to bench_dataset, e.g. --benchmark_filter=Engine_.
# BENCH_BUILD_DIR=<folder>: use a benchmark build that is already there instead of building.
# A benchmark marks a missed target's line with MISSED and a failed part's with FAILED, and exits
# 1 when it missed a target, 3 when a part failed. The others still run; the script then names
# every marked line, whatever the benchmark's exit status, and every benchmark that ended
# otherwise than with 0 or 1 without a FAILED line (a crash), and exits non-zero when it named any.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BENCH_BUILD_DIR:-build/bench}
if [ -z "${BENCH_BUILD_DIR:-}" ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh bench
fi

out=$(mktemp -d)
runtime=
trap 'rm -rf "$out" ${runtime:+"$runtime"}' EXIT
# The programs' private runtime folder, as a session has one, so Qt does not warn at every start:
# on tmpfs as /run/user is (/dev/shm), on disk only when there is none, which is said.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && runtime=$(mktemp -d /dev/shm/zb-bench-runtime-XXXXXX); then
    export XDG_RUNTIME_DIR="$runtime"
  else
    runtime=
    export XDG_RUNTIME_DIR="$out/runtime"
    mkdir "$XDG_RUNTIME_DIR"
    echo "NOTE: no tmpfs for the runtime folder; it lies on disk at $XDG_RUNTIME_DIR" >&2
  fi
  chmod 700 "$XDG_RUNTIME_DIR"
elif [ "$(stat -f -c %T "$XDG_RUNTIME_DIR" 2>/dev/null)" != tmpfs ]; then
  echo "NOTE: the runtime folder $XDG_RUNTIME_DIR is no tmpfs" >&2
fi

# run NAME COMMAND...: runs one benchmark, its output shown and kept. Its lines that name a missed
# target or a failed part are noted whatever its exit status, and an exit that no such line
# explains is noted as a failed run, instead of ending the script.
missed=()
runs=0
run() {
  local name=$1 status log lines
  shift
  runs=$((runs + 1))
  log="$out/run-$runs.log"
  set +e
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  lines=$(grep -E 'MISSED|FAILED|DIFFERENT LISTS|MODULES MISSING' "$log" | sed -E 's/^ +//; s/ +/ /g' || true)
  if [ -n "$lines" ]; then
    while IFS= read -r line; do missed+=("$name: $line"); done <<< "$lines"
  fi
  case "$status" in
    0) ;;
    1) [ -n "$lines" ] || missed+=("$name: exit 1 without a line that names the missed target (see its output above)") ;;
    *) grep -q 'FAILED' "$log" || missed+=("$name: exit $status, a run failed (see its output above)") ;;
  esac
  return 0
}

echo "== Benchmarks (median of 3 runs; the chronicles are generated first, which takes a while)"
run bench_dataset "$dir/bench/bench_dataset" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/results.csv" --benchmark_out_format=csv "$@"

echo
echo "== Engine vs SQLite itself on the same file (wall time, median of 3, ms; ratios: engine / reference;"
echo "   no target, these only report)"
echo "   direct: SELECT ... ORDER BY ... LIMIT 40 (WHERE for the filter, UPDATE for the save)"
echo "   +keys:  the same plus the whole ordered list of row ids that the engine keeps"
[ -s "$out/results.csv" ] && awk -F, '
  /_median"?,/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    split(name, parts, "/"); kind = parts[1]; size = parts[2]
    sub(/_.*/, "", kind); step = parts[1]; sub(/^[^_]*_/, "", step)
    ms = $3
    if ($5 == "us") ms /= 1000; else if ($5 == "ns") ms /= 1e6; else if ($5 == "s") ms *= 1000
    key = step "/" size; value[kind, key] = ms
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
  }
  END {
    printf "%-24s %8s %10s %10s %8s %10s %8s\n", "step", "events", "engine", "direct", "eng/dir", "+keys", "eng/keys"
    for (i = 1; i <= n; ++i) {
      key = order[i]
      if (!(("Engine", key) in value) || !(("Direct", key) in value)) continue
      split(key, parts, "/")
      e = value["Engine", key]; d = value["Direct", key]
      keys = (("DirectKeys", key) in value) ? sprintf("%10.3f %7.2fx", value["DirectKeys", key], e / value["DirectKeys", key]) : ""
      printf "%-24s %8s %10.3f %10.3f %7.2fx %s\n", parts[1], parts[2], e, d, e / d, keys
    }
  }' "$out/results.csv"

echo
echo "== Peak memory, 100,000 events"
run "peak_memory 100000" "$dir/bench/peak_memory" 100000

echo
# The windows: the filter dialog's choice lists at 100,000 events beside the dialect's grouping,
# the start to the end of the main window's first paint beside a window that draws one line of
# text (with a runtime folder of its own on tmpfs), and the steps of the start (no target, they
# only report).
run "bench_ui lists start phases" "$dir/bench/bench_ui" lists start phases

echo
# The report engine: layout and PDF of the list templates (no target, these only report), then
# "Zeitbuch - Form A" from the print query over 10,000 events beside QTextDocument in turns, with
# the report run's peak memory.
run "bench_report" "$dir/bench/bench_report" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
echo
run "bench_report formA 10000" "$dir/bench/bench_report" formA 10000

echo
# The ZIP backup of a database folder with about 1 GB of documents beside Info-ZIP's zip -r -6,
# which stores the formats the backup stores as they are (-n), its archive synced as the backup's
# is; five runs each in turns (ZB_BENCH_BACKUP_MB=50 for a quick run).
run "bench_backup" "$dir/bench/bench_backup"

echo
# The restore of a ZIP backup beside unzip of the same archive, its files synced as the restore's
# are, five runs each in turns, every unpacked tree checked against the archive: 20,000 small
# documents in one folder (ZB_BENCH_RESTORE_FILES sets the number), then about 1 GB of documents
# (ZB_BENCH_RESTORE_MB sets the size).
run "bench_restore" "$dir/bench/bench_restore"
echo
# The check a restore makes of an event table from outside (integrity check and a read of every
# row) beside SQLite's quick check, at 100,000 and 1,000,000 events, plain and encrypted (no
# target, this only reports).
run "bench_restore_check" "$dir/bench/bench_restore_check"
echo
# The exchange files: XML export and import and the SQLite export of 100,000 events beside
# sqlite3 -json of the same table, every step a whole process, all in turns, both sides' output
# synced.
run "bench_exchange 100000" "$dir/bench/bench_exchange" 100000
echo
# The XML import of 10,000 and 100,000 events on one start date beside as many on distinct dates,
# in turns.
run "bench_exchange onedate" "$dir/bench/bench_exchange" onedate
echo
# Growth from 10,000 to 1,000,000 events: XML export, XML import and "Zeitbuch - Form A" to PDF, each
# run a process of its own with its peak memory, beside sqlite3 and LibreOffice Calc (soffice, from
# install-deps.sh; without it that row is skipped and counted as missed). Five runs each in turns; the
# table compares the work, each program's start taken off; the references' output is synced as ours
# is. At 1,000,000 events the report runs once
# (LibreOffice takes about half an hour there); ZB_BENCH_GROWTH_RUNS sets the number of runs
# of every step at that size.
run "bench_growth" "$dir/bench/bench_growth"
echo
# The XML event file reader over 100,000 events beside a bare QXmlStreamReader walk, and its
# refusal of one element with 100,000 attributes.
run "bench_xml_reader" "$dir/bench/bench_xml_reader"
echo
# The .xls workbook writer: 10,000 rows of four texts beside python3-xlwt writing the same grid, in
# turns, xlwt's file synced as ours is.
run "bench_xls" "$dir/bench/bench_xls"
echo
# The text-module list print: 5,000 modules through the preview and PDF beside QTextDocument
# printing the same rows as an HTML table, in turns, its PDF synced as ours is.
run "bench_module_list" "$dir/bench/bench_module_list"

echo
# The text-module table window over 5,000 modules with texts of up to 2,000 characters: opening it
# and reloading its list with every row fitted to its wrapped text.
run "bench_tbtable 5000" env QT_QPA_PLATFORM=offscreen "$dir/bench/bench_tbtable" 5000
echo
# The text-module exchange files: 10,000 modules exported to all five formats and three of them
# imported into an empty and a full collection, beside sqlite3 and python3-xlwt in turns, their
# files synced as ours are; then "Übernehmen" of 2,000 and 20,000 rows pasted into the table-entry
# window beside the .tbs import of the same rows.
run "bench_textmodules 10000" "$dir/bench/bench_textmodules" 10000

echo
if [ ${#missed[@]} -gt 0 ]; then
  echo "== Targets missed or runs failed:"
  printf '   %s\n' "${missed[@]}"
  exit 1
fi
echo "== Every target met, no run failed"
