#!/usr/bin/env bash
# Builds the bench preset, runs every benchmark and the full monkey run (a million steps), and
# prints one table: each benchmark's time and its ratio to the SimpleIni baseline (loading the
# whole file at every opening) for the same history length, from this same run.
#
#   scripts/bench.sh            DRAVELLE_MONKEY_STEPS / DRAVELLE_MONKEY_SEED change the monkey run
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build_preset bench
out=build/bench/results
mkdir -p "$out"
for bench in build/bench/bench/*_bench; do
  echo "running $(basename "$bench")" >&2
  "$bench" --benchmark_out="$out/$(basename "$bench").json" --benchmark_out_format=json \
    >/dev/null
done
echo "running the monkey" >&2
DRAVELLE_MONKEY_STEPS="${DRAVELLE_MONKEY_STEPS:-1000000}" \
  build/bench/tests/robustness/robustness_tests --gtest_filter='MonkeyTest.*' \
  | grep -E '^monkey steps|OK|FAILED'
python3 - "$out"/*.json <<'PY'
import json, sys
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
rows = []
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or "error_occurred" in b:
            continue
        rows.append((b["name"], b["real_time"] * scale[b["time_unit"]]))
baseline = {n.rsplit("/", 1)[1]: t for n, t in rows if n.startswith("BM_SimpleIniRecordPage/")}
print(f"{'benchmark':<52} {'time (us)':>12} {'x SimpleIni load':>17}")
for name, micros in rows:
    base = baseline.get(name.rsplit("/", 1)[-1])
    ratio = f"{micros / base:17.3f}" if base else f"{'':>17}"
    print(f"{name:<52} {micros:12.3f} {ratio}")
PY
