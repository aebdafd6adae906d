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
# the join writes OUT whole, from 1.csv .. N.csv, once each manifest shows them to be the
# N shards of one batch (the same arguments but for the shard and its files, the same
# model, the same program), each whole: its runs those the manifest names, in order,
# each from its first row, its last line ended. Otherwise it names the shard and why,
# with status 1, and writes nothing. The tasks are numbered from 1 (--array=1-N);
# N is the array's task count, or $ETHNOSIM_SHARDS when set. The program is `ethnosim` on
# the PATH, or $ETHNOSIM. Each task runs in the folder the job was submitted from, where
# New_Mod.cf (or the file --model names) is found, with as many worker threads as the
# cores Slurm gives it.
#SBATCH --job-name=ethnosim-sweep
#SBATCH --cpus-per-task=4
#SBATCH --output=slurm-%A_%a.out
set -euo pipefail

ethnosim="${ETHNOSIM:-ethnosim}"
MANIFEST_LIMIT=$((1 << 20))  # a shard's manifest: under a kilobyte; 1 MB is ample

fail() {
  echo "slurm-sweep.sh: $*" >&2
  exit 1
}

# [the join] Each shard's manifest read into the variables m_*: the arguments without
# the options that name its files or its threads (--csv, --manifest, --shard, --jobs),
# the model's digest, the shard's place in its batch and the runs it wrote.
read_manifest() {
  local key value
  m_program="" m_version="" m_arguments="" m_model="" m_digest="" m_shard="" m_runs=""
  while IFS=' ' read -r key value; do
    case "$key" in
      program) m_program="$value" ;; version) m_version="$value" ;; arguments) m_arguments="$value" ;;
      model) m_model="$value" ;; digest) m_digest="$value" ;; shard) m_shard="$value" ;; runs) m_runs="$value" ;;
    esac
  done < <(awk '
    function value(line, name) { sub("^  \"" name "\": ", "", line); sub(/,$/, "", line); return line }
    /^  "program": / { print "program", value($0, "program") }
    /^  "version": / { print "version", value($0, "version") }
    /^  "arguments": \[/ {
      line = value($0, "arguments"); n = 0; i = 2; length_ = length(line)
      while (i <= length_) {
        if (substr(line, i, 1) != "\"") { i++; continue }
        token = "\""; j = i + 1
        while (j <= length_) {
          c = substr(line, j, 1)
          if (c == "\\") { token = token substr(line, j, 2); j += 2; continue }
          token = token c; j++
          if (c == "\"") break
        }
        tokens[++n] = token; i = j
      }
      kept = ""
      for (k = 1; k <= n; k++) {
        if (tokens[k] ~ /^"--(csv|manifest|shard|jobs)"$/) { k++; continue }
        if (tokens[k] ~ /^"--(csv|manifest|shard|jobs)=/) continue
        kept = kept (kept == "" ? "" : ", ") tokens[k]
      }
      print "arguments", kept
    }
    /^  "constants": / {
      line = $0; file = line; sub(/.*"sha256": "/, "", line); sub(/".*/, "", line); print "digest", line
      sub(/^  "constants": \{"file": "/, "", file); sub(/", "sha256".*/, "", file)
      if (file !~ /\\/) print "model", file
    }
    /^  "shard": \{/ { line = $0; gsub(/[^0-9,]/, "", line); gsub(/,/, " ", line); print "shard", line }
    /^  "runsWritten": / { print "runs", value($0, "runsWritten") }
  ' "$1")
}

# Why the CSV of a shard is not whole: its runs are not firstRun..lastRun in order, each
# from its first row (t = 0, the column $5 columns before the last) on, every line a run's row, the first shard's
# first line the header, the last line ended. Nothing when it is whole.
shard_flaw() {
  local csv="$1" index="$2" first="$3" last="$4" after_time="$5"
  if [ -s "$csv" ] && [ -n "$(tail -c 1 "$csv")" ]; then
    echo "its last line is cut short"
    return
  fi
  awk -F, -v index_="$index" -v first="$first" -v last="$last" -v after="$after_time" '
    NR == 1 && index_ == 1 { if ($1 != "run") { flaw = "its first line is not the header"; exit } next }
    $1 !~ /^[0-9]+$/ { flaw = "line " NR " is no row of a run"; exit }
    $1 + 0 != run {
      expected = run == 0 ? first : run + 1
      if ($1 + 0 != expected) { flaw = "line " NR " is of run " $1 ", where run " expected " was due"; exit }
      if (after >= 0 && $(NF - after) != "0") {
        flaw = "line " NR " begins run " $1 " at t = " $(NF - after) ", not at its first row"; exit
      }
      run = $1 + 0
    }
    END {
      if (flaw == "" && index_ == 1 && NR == 0) flaw = "it is empty"
      else if (flaw == "" && run != last) flaw = run == 0 ? "it holds no run" : "its runs end at " run ", not at " last
      print flaw
    }' "$csv"
}

# The outputs' rule: a regular file (or nothing) under OUT is replaced whole by a temporary
# file beside it, renamed, which keeps the old file's permissions; through a link, beside
# the file it leads to (the link stays); a FIFO or a device is written straight into.
write_joined() {
  local target mode
  target="$(realpath -m -- "$out")"
  if [ -d "$target" ] || [ -S "$target" ]; then
    fail "cannot write $out: it is a $([ -d "$target" ] && echo folder || echo socket)"
  fi
  if [ -e "$target" ] && [ ! -f "$target" ]; then
    cat -- "${parts[@]}" >"$target" || fail "cannot write $out"
    return
  fi
  if [ -f "$target" ]; then mode="$(stat -c %a -- "$target")"; else mode="$(printf '%o' $((0666 & ~$(umask))))"; fi
  joining="$(mktemp -- "$(dirname -- "$target")/.$(basename -- "$target").XXXXXX.part")" || fail "cannot write $out"
  # A signal that ends the join takes the temporary with it, then ends it as it would have.
  trap 'rm -f -- "$joining"' EXIT
  for signal in HUP INT TERM; do
    # shellcheck disable=SC2064
    trap "rm -f -- \"\$joining\"; [ -n \"\${copying:-}\" ] && kill \$copying 2>/dev/null; trap - $signal EXIT; kill -$signal \$\$" "$signal"
  done
  chmod "$mode" -- "$joining"
  cat -- "${parts[@]}" >"$joining" &
  copying=$!
  wait "$copying" || fail "cannot write $out"
  copying=""
  mv -f -- "$joining" "$target" || fail "cannot write $out"
  trap - EXIT
}

if [ "${1:-}" = "--join" ]; then
  [ $# -eq 3 ] || fail "the join is written: slurm-sweep.sh --join OUT.csv N"
  out="$2" shards="$3"
  [[ "$shards" =~ ^[1-9][0-9]*$ ]] || fail "N is a whole number from 1 on, not '${shards:0:80}'"
  parts=()
  for ((k = 1; k <= shards; k++)); do
    [ -f "$out.shards/$k.csv" ] || fail "shard $k of $shards is missing: $out.shards/$k.csv"
    parts+=("$out.shards/$k.csv")
  done
  # Where the time column is, from the first shard's header: every run begins at t = 0.
  # Counted from the end, as the names of the swept entries before it may hold commas.
  after_time="$(head -n 1 -- "${parts[0]}" | awk -F, '{ for (i = 1; i <= NF; i++) if ($i == "t") { print NF - i; exit } }')"
  # Every shard of one batch, whole: its manifest names the batch (the same arguments but
  # for the shard and its files, the same model, the same program) and its runs.
  for ((k = 1; k <= shards; k++)); do
    csv="$out.shards/$k.csv" manifest="$out.shards/$k.json"
    [ -e "$manifest" ] || fail "shard $k of $shards has no manifest: $manifest (its task writes it once the CSV is complete)"
    [ -f "$manifest" ] || fail "shard $k of $shards: $manifest is not a regular file"
    [ "$(stat -L -c %s -- "$manifest")" -le "$MANIFEST_LIMIT" ] ||
      fail "shard $k of $shards: $manifest is more than the $((MANIFEST_LIMIT >> 10)) KB a manifest can be"
    read_manifest "$manifest"
    read -r index count first last <<<"$m_shard"
    [ "$m_program" = '"ethnosim"' ] && [ -n "$m_digest" ] && [ -n "$m_runs" ] ||
      fail "shard $k of $shards: $manifest is no manifest of ethnosim"
    [ -n "${last:-}" ] || fail "shard $k of $shards: $manifest is the manifest of a whole batch, not of a shard"
    [ "$index/$count" = "$k/$shards" ] || fail "shard $k of $shards is shard $index/$count of its batch: $manifest"
    if [ "$k" -eq 1 ]; then
      batch_version="$m_version" batch_arguments="$m_arguments" batch_digest="$m_digest" batch_model="$m_model"
    else
      [ "$m_version" = "$batch_version" ] ||
        fail "shard $k of $shards is of another batch than shard 1: made by version $m_version, not $batch_version ($manifest)"
      [ "$m_arguments" = "$batch_arguments" ] ||
        fail "shard $k of $shards is of another batch than shard 1: its arguments are ${m_arguments:0:80}, not ${batch_arguments:0:80} ($manifest)"
      [ "$m_digest" = "$batch_digest" ] ||
        fail "shard $k of $shards is of another batch than shard 1: its model's SHA-256 is ${m_digest:0:12}..., not ${batch_digest:0:12}... ($manifest)"
    fi
    [ "$m_runs" -eq $((last - first + 1)) ] ||
      fail "shard $k of $shards is not whole: $m_runs runs written of $first..$last ($manifest)"
    flaw="$(shard_flaw "$csv" "$k" "$first" "$last" "${after_time:--1}")"
    [ -z "$flaw" ] || fail "shard $k of $shards is not whole: $flaw ($csv)"
  done
  # OUT is none of the files the join reads, nor the model's file.
  for file in "${parts[@]}" "$out.shards/"*.json ${batch_model:+"$batch_model"}; do
    [ -e "$out" ] && [ "$out" -ef "$file" ] && fail "cannot write $out: it is $file, which the batch needs"
  done
  write_joined
  exit 0
fi

[ $# -ge 1 ] || fail "a task is written: slurm-sweep.sh OUT.csv OPTIONS... (in an array job: sbatch --array=1-N)"
out="$1"
shift
task="${SLURM_ARRAY_TASK_ID:?slurm-sweep.sh runs as a task of an array job (sbatch --array=1-N)}"
shards="${ETHNOSIM_SHARDS:-${SLURM_ARRAY_TASK_COUNT:?the task count of the array is not known: set ETHNOSIM_SHARDS}}"
[ "$task" -ge 1 ] && [ "$task" -le "$shards" ] || fail "task $task is not one of 1..$shards (--array=1-$shards)"

# As many threads as the cores Slurm gives the task, unless the options say how many
# themselves (the program refuses --jobs given twice).
jobs=()
[ -n "${SLURM_CPUS_PER_TASK:-}" ] && jobs=(--jobs "$SLURM_CPUS_PER_TASK")
for argument in "$@"; do
  case "$argument" in --jobs | --jobs=*) jobs=() ;; esac
done
mkdir -p "$out.shards"
# No manifest of an earlier batch stays: the program writes this one once the CSV is whole.
rm -f -- "$out.shards/$task.json"
exec "$ethnosim" --csv "$out.shards/$task.csv" --manifest "$out.shards/$task.json" \
  --shard "$((SLURM_ARRAY_TASK_ID))/$shards" "${jobs[@]}" "$@"
