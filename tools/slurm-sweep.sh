#!/usr/bin/env bash
# A batch of ethnosim runs as a Slurm array job: each task of the array makes one shard of
# the design (--shard K/N, K its task id, N the tasks of the array), and a joining step
# puts the shards together in order, which gives the very bytes of the whole batch made
# on one machine.
#
#   job=$(sbatch --parsable --array=1-8 tools/slurm-sweep.sh sweep.csv --sweep "KPii[1]=1:3:1000" --every 40)
#   sbatch --dependency=afterok:$job tools/slurm-sweep.sh --join sweep.csv 8
#
# A task writes its shard and its manifest into the folder OUT.shards/ (K.csv, K.json);
# the join writes OUT whole, from 1.csv .. N.csv. The tasks are numbered from 1 (--array=1-N);
# N is the array's task count, or $ETHNOSIM_SHARDS when set. The program is `ethnosim` on
# the PATH, or $ETHNOSIM. Each task runs in the folder the job was submitted from, where
# New_Mod.cf (or the file --model names) is found, with as many worker threads as the
# cores Slurm gives it.
#SBATCH --job-name=ethnosim-sweep
#SBATCH --cpus-per-task=4
#SBATCH --output=slurm-%A_%a.out
set -euo pipefail

ethnosim="${ETHNOSIM:-ethnosim}"

fail() {
  echo "slurm-sweep.sh: $*" >&2
  exit 1
}

if [ "${1:-}" = "--join" ]; then
  [ $# -eq 3 ] || fail "the join is written: slurm-sweep.sh --join OUT.csv N"
  out="$2" shards="$3"
  [[ "$shards" =~ ^[1-9][0-9]*$ ]] || fail "N is a whole number from 1 on, not '$shards'"
  parts=()
  for ((k = 1; k <= shards; k++)); do
    [ -f "$out.shards/$k.csv" ] || fail "shard $k of $shards is missing: $out.shards/$k.csv"
    parts+=("$out.shards/$k.csv")
  done
  # Written under another name first, so that OUT is never a part of the batch.
  cat "${parts[@]}" >"$out.joining"
  mv "$out.joining" "$out"
  exit 0
fi

[ $# -ge 1 ] || fail "a task is written: slurm-sweep.sh OUT.csv OPTIONS... (in an array job: sbatch --array=1-N)"
out="$1"
shift
task="${SLURM_ARRAY_TASK_ID:?slurm-sweep.sh runs as a task of an array job (sbatch --array=1-N)}"
shards="${ETHNOSIM_SHARDS:-${SLURM_ARRAY_TASK_COUNT:?the task count of the array is not known: set ETHNOSIM_SHARDS}}"
[ "$task" -ge 1 ] && [ "$task" -le "$shards" ] || fail "task $task is not one of 1..$shards (--array=1-$shards)"

jobs=()
[ -n "${SLURM_CPUS_PER_TASK:-}" ] && jobs=(--jobs "$SLURM_CPUS_PER_TASK")
mkdir -p "$out.shards"
exec "$ethnosim" --csv "$out.shards/$task.csv" --manifest "$out.shards/$task.json" \
  --shard "$((SLURM_ARRAY_TASK_ID))/$shards" "${jobs[@]}" "$@"
