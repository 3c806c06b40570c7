#!/bin/bash
# Plays real games between a chess engine and Debian's fairymax (or another
# opponent) through xboard, running headless on its own Xvfb display, and
# checks how each game ended.
#
# usage: xboard_match.sh [options] ENGINE [ENGINE_ARGS...]
#
#   --artifacts DIR   where each game's PGN, xboard debug log (all engine
#                     traffic), xboard output and engine stderr are kept
#                     (default: ./integration-artifacts); the files of a game
#                     are replaced when it is played again and kept afterwards
#   --game COLOUR/TC  play one game with the engine as COLOUR (white|black) at
#                     40 moves in TC minutes (TC is "M" or "M:SS"); repeatable.
#                     Default: --game white/1 --game black/2
#   --name PREFIX     prefix of the artefact file names (default: game)
#   --book FILE       copy FILE into the engine's working directory as
#                     zemurbook.txt before each game
#   --margin SECONDS  added to the longest possible clock time to get a
#                     game's wall-clock bound (default: 120)
#   --check-only      do not play: check the artefacts the last run left
#   --opponent CMD    the opponent's command, split at spaces (default:
#                     fairymax)
#   --retries N       how many times a game is played again with new
#                     processes when a third-party program crashed in it
#                     (default: 3); see below
#   --allow-rejected LIST
#                     space-separated feature names xboard may reject
#                     without failing the game (default: none)
#   --third-party-engine
#                     the engine under test is a third-party program too (as
#                     in this script's checks of itself), so that its crash is
#                     replayed as the opponent's is; implied when the engine
#                     is the opponent's own program
#   --uci             the engine speaks UCI: xboard drives it through its
#                     adapter, polyglot (xboard's -fUCI / -sUCI)
#   --position FILE   every game starts from the FEN position in FILE
#                     (xboard's -loadPositionFile)
#   --supported LIST  space-separated commands the engine claims to handle;
#                     an "Error (...)" reply to one of them, or to a move, is
#                     a protocol failure (default: the Zemur command set)
#
# The games run in parallel, each in a fresh temporary working directory with
# its own Xvfb, and each under a wall-clock bound after which everything it
# started is killed.  A game passes when it ended by mate, stalemate, a draw
# rule, resignation or adjudication.  It fails on: an illegal move (played,
# or falsely claimed by either side), a false result claim, an engine that
# died or disconnected, an unanswered ping, a rejected feature, an
# "Error (...)" reply to a move or to a supported command, a game that did
# not finish (no result, no PGN, hang), or any ending this script does not
# recognise.  A loss on time is reported on its own line but is not a
# failure.
#
# Third-party programs are not ours to fix: Debian's fairymax 5.0b sometimes
# dies of a signal.  A game in which the opponent died of a signal, and which
# shows no fault that such a death does not explain, is played again with
# new processes, up to --retries times.  When the engine under test is
# third-party as well (--third-party-engine, or the opponent itself, as when
# fairymax plays itself), nothing in the game is ours: a death by a
# signal of either side replays the game whatever else went wrong; the crashed
# attempt's artefacts are kept with "-attemptN" in their names.  A game
# whose third-party program crashed in every attempt is reported on an
# UNPLAYED line and is not a failure.  Any fault of the engine under test
# (an illegal move, a crash or early exit of its own, a forfeit, a false
# claim, a protocol error) fails the game at once, also when the opponent
# crashed in the same game.
#
# Exit status: 0 when every game passed, 1 when any failed, 2 on bad usage,
# 77 when none failed but some were unplayed because a third-party program
# kept crashing.

set -u

here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
here=$(cd "$here" && pwd)
export PATH="$PATH:/usr/games"

artifacts=$PWD/integration-artifacts
games=()
prefix=game
book=
margin=120
allow_rejected=
check_only=
supported="xboard protover new quit force white black go time otim remove undo hint ping random debug"
opponent=fairymax
retries=3
uci=
position=
engine_is_third_party=

# xboard's own game-ending rules used for every game.
moves_per_session=40
draw_after_moves=100
loss_threshold=-1000

usage() {
  sed -n '2,/^# Exit status/p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case $1 in
    --artifacts) artifacts=${2:?}; shift 2 ;;
    --game) games+=("${2:?}"); shift 2 ;;
    --name) prefix=${2:?}; shift 2 ;;
    --book) book=${2:?}; shift 2 ;;
    --margin) margin=${2:?}; shift 2 ;;
    --supported) supported=${2:?}; shift 2 ;;
    --allow-rejected) allow_rejected=${2:?}; shift 2 ;;
    --opponent) opponent=${2:?}; shift 2 ;;
    --retries) retries=${2:?}; shift 2 ;;
    --uci) uci=1; shift ;;
    --third-party-engine) engine_is_third_party=1; shift ;;
    --position) position=${2:?}; shift 2 ;;
    --check-only) check_only=1; shift ;;
    -h|--help) usage ;;
    --) shift; break ;;
    -*) echo "xboard_match: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || usage
engine=$1
shift
engine_args=("$@")
[ ${#games[@]} -gt 0 ] || games=(white/1 black/2)
if ! [[ $retries =~ ^[0-9]+$ ]]; then
  echo "xboard_match: bad --retries '$retries' (want a number)" >&2
  exit 2
fi
read -r -a opponent_args <<<"$opponent"
[ ${#opponent_args[@]} -gt 0 ] || usage

missing=()
command -v xboard >/dev/null 2>&1 || missing+=(xboard)
command -v fairymax >/dev/null 2>&1 || missing+=(fairymax)
{ command -v Xvfb >/dev/null 2>&1 && command -v xvfb-run >/dev/null 2>&1; } || missing+=(xvfb)
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL: xboard_match needs the Debian packages xboard xvfb fairymax (missing: ${missing[*]}); install them with: apt-get install xboard xvfb fairymax"
  exit 1
fi

# A program named without a folder is looked up on PATH; a relative path is made absolute,
# since the games run in folders of their own. Stops unless the result is an executable file.
resolve_program() {
  local role=$1 program=$2
  case $program in
    /*) ;;
    */*) program=$PWD/$program ;;
    *) program=$(command -v "$program" || echo "$program") ;;
  esac
  if [ ! -x "$program" ] || [ -d "$program" ]; then
    echo "FAIL: $role '$program' is not an executable file"
    exit 1
  fi
  resolved=$program
}
resolve_program engine "$engine"
engine=$resolved
resolve_program opponent "${opponent_args[0]}"
opponent_program=$resolved
opponent_name=$(basename "$opponent_program")
# An engine under test that is the opponent itself (its program with the same arguments) is
# third-party too. The same program with other arguments, as the stand-ins of this script's
# own checks are, is not: a fault it plays in one role must not hide behind a crash in the other.
if [ "$(readlink -f "$engine")" = "$(readlink -f "$opponent_program")" ] &&
  [ "${engine_args[*]}" = "${opponent_args[*]:1}" ]; then
  engine_is_third_party=1
fi
if [ -n "$uci" ] && ! command -v polyglot >/dev/null 2>&1; then
  echo "FAIL: xboard_match --uci needs the Debian package polyglot; install it with: apt-get install polyglot"
  exit 1
fi
if [ -n "$position" ]; then
  if [ ! -r "$position" ]; then
    echo "FAIL: position file '$position' is not readable"
    exit 1
  fi
  position=$(cd "$(dirname "$position")" && pwd)/$(basename "$position")
fi
if [ -n "$book" ] && [ ! -r "$book" ]; then
  echo "FAIL: book file '$book' is not readable"
  exit 1
fi
for g in "${games[@]}"; do
  if ! [[ $g =~ ^(white|black)/[0-9]+(:[0-5][0-9])?$ ]]; then
    echo "xboard_match: bad --game '$g' (want white/M, black/M or COLOUR/M:SS)" >&2
    exit 2
  fi
done
mkdir -p "$artifacts" || exit 1
artifacts=$(cd "$artifacts" && pwd)

# Debian's fairymax 5.0b sometimes dies of a segmentation fault when xboard
# tells it "computer" (which xboard does whenever both players are engines);
# whether it does depends on the address-space layout.  Without address
# randomisation it plays reliably, so every fairymax runs under setarch -R.
no_aslr=()
if setarch "$(uname -m)" -R true >/dev/null 2>&1; then
  no_aslr=(setarch "$(uname -m)" -R)
fi

tc_seconds() { # "M" or "M:SS" -> seconds
  local m=${1%%:*} s=0
  [[ $1 == *:* ]] && s=${1#*:}
  echo $((10#$m * 60 + 10#$s))
}

# Builds the command line xboard uses to start one engine.  xboard splits it
# at spaces, so the engine is reached through a symlink in the game folder.
engine_command() { # side-dir label real-engine args...
  local dir=$1 label=$2 real=$3
  shift 3
  ln -s "$real" "$dir/$label"
  local cmd="$here/engine_wrapper.sh $dir/exit-status $dir/stderr.log"
  if [ "$(basename "$real")" = fairymax ] && [ ${#no_aslr[@]} -gt 0 ]; then
    cmd+=" ${no_aslr[*]}"
  fi
  cmd+=" $dir/$label"
  local a
  for a in "$@"; do
    if [[ $a == *[[:space:]]* ]]; then
      echo "xboard_match: engine argument '$a' contains white space" >&2
      return 1
    fi
    cmd+=" $a"
  done
  echo "$cmd"
}

# Plays one game; leaves everything in the artefact files of $name and the
# exit code of the xboard run in $name.rc.
play_game() { # name colour tc
  local name=$1 colour=$2 tc=$3
  local base=$artifacts/$name
  rm -f "$base".pgn "$base".debug "$base".xboard.log "$base".rc "$base".info \
    "$base".engine-stderr.log "$base".opponent-stderr.log \
    "$base".engine-exit "$base".opponent-exit

  local work
  work=$(mktemp -d "${TMPDIR:-/tmp}/zemur-xboard.XXXXXX") || return 1
  if [[ $work == *[[:space:]]* ]]; then
    echo "xboard_match: temporary folder '$work' contains white space" >"$base".xboard.log
    echo 1 >"$base".rc
    return 1
  fi
  mkdir -p "$work/engine" "$work/opponent" "$work/home"
  [ -n "$book" ] && cp "$book" "$work/engine/zemurbook.txt"

  local engine_cmd= opponent_cmd=
  if ! engine_cmd=$(engine_command "$work/engine" engine-under-test "$engine" "${engine_args[@]}" 2>&1) ||
    ! opponent_cmd=$(engine_command "$work/opponent" "$opponent_name" "$opponent_program" "${opponent_args[@]:1}" 2>&1); then
    echo "$engine_cmd $opponent_cmd" >"$base".xboard.log
    echo setup >"$base".rc
    rm -rf "$work"
    return 1
  fi

  local first_cmd first_dir second_cmd second_dir extra=()
  # In a one-game match the first engine has white.
  if [ "$colour" = white ]; then
    first_cmd=$engine_cmd first_dir=$work/engine
    second_cmd=$opponent_cmd second_dir=$work/opponent
    [ -n "$uci" ] && extra+=(-fUCI)
  else
    first_cmd=$opponent_cmd first_dir=$work/opponent
    second_cmd=$engine_cmd second_dir=$work/engine
    [ -n "$uci" ] && extra+=(-sUCI)
  fi
  [ -n "$position" ] && extra+=(-loadPositionFile "$position")

  local secs sessions bound
  secs=$(tc_seconds "$tc")
  sessions=$(((draw_after_moves + moves_per_session - 1) / moves_per_session))
  # Both clocks fully used in every session the game can reach before
  # xboard adjudicates it as too long, plus a margin for start and teardown.
  bound=$((2 * sessions * secs + margin))
  {
    echo "engine_side=$(if [ "$colour" = white ]; then echo first; else echo second; fi)"
    echo "bound=$bound"
    echo "work=$work"
  } >"$base".info

  # Xvfb picks a free display number itself and writes it to the pipe, which
  # is safe with several games (or other X servers) starting at once.
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 \
    3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  local xvfb_pid=$! display=
  read -r -t 60 display <"$work/displayfd"
  if [ -z "$display" ]; then
    { echo "Xvfb did not start:"; cat "$work/xvfb.log"; } >"$base".xboard.log
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    echo xvfb >"$base".rc
    return 1
  fi

  local started=$SECONDS
  (
    cd "$work" || exit 1
    export HOME=$work/home DISPLAY=:$display
    # timeout puts itself and everything below it (xboard and both engines)
    # in a process group of its own and signals the whole group on expiry.
    exec timeout -k 10 "$bound" xboard \
      -fcp "$first_cmd" -fd "$first_dir" \
      -scp "$second_cmd" -sd "$second_dir" \
      -mg 1 -tc "$tc" -mps "$moves_per_session" \
      -sgf "$base.pgn" \
      -debug -nameOfDebugFile "$base.debug" -engineDebugOutput 1 \
      -xexit -saveSettingsOnExit false \
      -autoCallFlag true -xponder \
      -testLegality true -checkMates true -testClaims true \
      -materialDraws true -trivialDraws true \
      -ruleMoves 50 -repeatsToDraw 3 \
      -adjudicateDrawMoves "$draw_after_moves" \
      -adjudicateLossThreshold "$loss_threshold" \
      "${extra[@]}"
  ) >"$base".xboard.log 2>&1 &
  local group=$!
  wait "$group"
  local rc=$?
  # Whatever of this game is still alive (an engine that ignored "quit",
  # say) goes now.
  kill -KILL -- "-$group" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  echo "seconds=$((SECONDS - started))" >>"$base".info

  cp "$work/engine/stderr.log" "$base".engine-stderr.log 2>/dev/null
  cp "$work/opponent/stderr.log" "$base".opponent-stderr.log 2>/dev/null
  cp "$work/engine/exit-status" "$base".engine-exit 2>/dev/null
  cp "$work/opponent/exit-status" "$base".opponent-exit 2>/dev/null
  echo "$rc" >"$base".rc
  rm -rf "$work"
}

# Reads a game's artefacts and prints its verdict lines.  Every failure line
# starts with "FAIL"; a time loss line starts with "LOSS ON TIME".  Returns 0
# when the game passed (a time loss passes).
check_game() { # name colour tc
  local name=$1 colour=$2 tc=$3
  local base=$artifacts/$name
  local label="$name (engine $colour, $moves_per_session moves in $tc min)"
  local rc engine_side opponent_side bound seconds
  rc=$(cat "$base".rc 2>/dev/null)
  engine_side=$(sed -n 's/^engine_side=//p' "$base".info 2>/dev/null)
  bound=$(sed -n 's/^bound=//p' "$base".info 2>/dev/null)
  seconds=$(sed -n 's/^seconds=//p' "$base".info 2>/dev/null)
  [ "$engine_side" = first ] && opponent_side=second || opponent_side=first
  local failures=() kinds=() notes=() crashed=() crashed_sides=
  # Every failure has a kind: "any" when a third-party crash alone can cause
  # it, "first" or "second" when a crash of that side can, and "fault" when
  # nothing but a fault can.
  fail_as() { kinds[${#failures[@]}]=$1; failures+=("$2"); }

  case $rc in
    0) ;;
    124|137) fail_as any "hang: the game did not end within its wall-clock bound of ${bound}s; everything was killed" ;;
    xvfb) failures+=("Xvfb did not start: $(tr '\n' ' ' <"$base".xboard.log)") ;;
    setup) failures+=("could not set the game up: $(cat "$base".xboard.log)") ;;
    *) fail_as any "xboard exited with status $rc: $(grep -v '^ALSA\|^locale\|^recognized' "$base".xboard.log | tail -n 3 | tr '\n' ' ')" ;;
  esac

  local debug=$base.debug pgn=$base.pgn
  if [ ! -s "$debug" ]; then
    fail_as any "no xboard debug log was written"
    debug=/dev/null
  fi

  # How the game ended, as xboard told the engines.
  local result_line log_result= log_text=
  result_line=$(grep -m1 -E '^[0-9]+ >(first|second) ?: result ' "$debug")
  if [ -n "$result_line" ]; then
    log_result=$(sed -E 's/^[0-9]+ >[a-z]+ ?: result ([^ ]+).*/\1/' <<<"$result_line")
    log_text=$(sed -nE 's/^[^{]*\{(.*)\}[[:space:]]*$/\1/p' <<<"$result_line")
  fi

  # The same from the PGN: the Result tag, the result token closing the
  # movetext and the comment just before it.
  local tag_result= movetext= end_result= end_text= moves=0
  if [ -s "$pgn" ]; then
    tag_result=$(sed -nE 's/^\[Result "([^"]*)"\].*/\1/p' "$pgn" | tail -n 1)
    movetext=$(awk '/^\[/ { body = ""; next } { body = body " " $0 } END { print body }' "$pgn")
    end_result=$(sed -nE 's/.*[[:space:]](1-0|0-1|1\/2-1\/2|\*)[[:space:]]*$/\1/p' <<<"$movetext")
    end_text=$(sed -nE 's/.*\{([^}]*)\}[[:space:]]*(1-0|0-1|1\/2-1\/2|\*)[[:space:]]*$/\1/p' <<<"$movetext")
    moves=$(sed 's/{[^}]*}//g' <<<"$movetext" | grep -oE '(^|[[:space:]])[0-9]+\.' | tail -n 1 | tr -dc '0-9')
    [ -n "$moves" ] || moves=0
    if [ -z "$tag_result" ]; then
      failures+=("the PGN has no Result tag")
    elif [ "$tag_result" != "$end_result" ]; then
      failures+=("the PGN Result tag ($tag_result) differs from the result at the end of the moves (${end_result:-none})")
    fi
    if [ -n "$log_result" ] && [ "$log_result" != "$tag_result" ]; then
      failures+=("xboard sent the engines result $log_result but saved $tag_result in the PGN")
    fi
  elif [ "$rc" = 0 ]; then
    fail_as any "no PGN was saved (xboard saves none for a game without moves)"
  fi

  local result=${tag_result:-$log_result} text=${end_text:-$log_text}
  local ending=ok time_loss=
  if [ -z "$result" ] || [ "$result" = "*" ]; then
    [ "$rc" = 0 ] && fail_as any "the game has no result (${text:-no termination text})"
    ending=none
  elif grep -qiE 'forfeit|illegal|false' <<<"$text"; then
    failures+=("the game ended abnormally: $result {$text}")
    ending=bad
  # xboard ends a game "Error writing to second chess program" (or reading from) when a pipe
  # to an engine broke: a crash explains it as well as one of the endings named here.
  elif grep -qiE 'exit|terminat|disconnect|unexpected|abort|crash|error (writing to|reading from)' <<<"$text"; then
    fail_as any "the game ended abnormally: $result {$text}"
    ending=bad
  elif grep -qiE 'wins on time|flag fell|flags fell' <<<"$text"; then
    time_loss=$text
  elif grep -qiE 'mate|stalemate|50-move|repetition|insufficient|trivial draw|long game|bare king|draw claim|draw agreed|resign|^xboard adjudication' <<<"$text"; then
    :
  else
    failures+=("unrecognised ending: $result {${text:-no termination text}}")
    ending=bad
  fi

  local side other
  for side in first second; do
    local who
    [ "$side" = "$engine_side" ] && who="the engine" || who=$opponent_name

    # Illegal moves: an engine saying a legal move was illegal, or xboard
    # refusing a move an engine played.
    local line
    line=$(grep -m1 -E "^[0-9]+ <$side ?: Illegal move" "$debug")
    [ -n "$line" ] && failures+=("$who ($side) claimed an illegal move: $line")

    local status_file
    [ "$side" = "$engine_side" ] && status_file=$base.engine-exit || status_file=$base.opponent-exit
    if [ -s "$status_file" ]; then
      local status
      status=$(cat "$status_file")
      # 137 and 143 are this script's and xboard's own kills at teardown.
      case $status in
        0|137|143) ;;
        *) fail_as "$side" "$who ($side) exited with status $status"
          if [ "$status" -gt 128 ] && { [ "$side" != "$engine_side" ] || [ -n "$engine_is_third_party" ]; }; then
            crashed+=("$who ($side) died of signal $((status - 128)) (status $status)")
            crashed_sides+=" $side "
          fi ;;
      esac
    fi

    # Protocol: version 2 handshake finished, every feature accepted, every
    # ping that mattered for the game answered.
    if [ "$debug" != /dev/null ] && ! grep -qE "^[0-9]+ <$side ?: feature .*done=1" "$debug"; then
      fail_as "$side" "$who ($side) never sent 'feature done=1'"
    fi
    local feature
    while IFS= read -r line; do
      feature=$(sed -E 's/^[0-9]+ >[a-z]+ ?: rejected ([^ ]*).*/\1/' <<<"$line")
      if [[ " $allow_rejected " == *" $feature "* ]]; then
        notes+=("xboard rejected the feature '$feature' of $who ($side) (allowed by --allow-rejected)")
      else
        failures+=("xboard rejected a feature of $who ($side): $line")
      fi
    done < <(grep -E "^[0-9]+ >$side ?: rejected " "$debug" | sort -u -k2)
    # xboard starts each engine once to learn its features and, as the
    # engines do not take a second game (reuse=0), quits it and starts it
    # afresh for the game; "xboard" opens each instance's traffic.  Within
    # an instance: an engine process that ended before it was told to quit
    # crashed or gave up (the wrapper's status line marks the moment), and
    # every ping sent before the result must have been answered.
    local verdicts
    verdicts=$(awk -v side="$side" '
      # Lines look like "123 >first : ping 4" or "123 <second: pong 4".
      match($0, /^[0-9]+ [<>](first|second) ?: /) {
        head = substr($0, 1, RLENGTH); rest = substr($0, RLENGTH + 1)
        if (index(head, side) == 0) next
        if (index(head, ">") > 0) {
          if (rest == "xboard") { quitted = 0; ended = 0; split("", sent); split("", got) }
          if (rest ~ /^quit/) quitted = 1
          if (rest ~ /^result /) ended = 1
          if (rest ~ /^ping [0-9]+/ && !ended && !quitted) { split(rest, p, " "); sent[p[2]] = 1 }
        } else {
          if (rest ~ /^pong [0-9]+/) { split(rest, p, " "); got[p[2]] = 1 }
          if (rest ~ /^# harness: engine process ended/ && !quitted) print "EXITED " $0
        }
      }
      END { for (n in sent) if (!(n in got)) print "UNANSWERED " n }' "$debug")
    local v
    while IFS= read -r v; do
      case $v in
        EXITED*) fail_as "$side" "$who ($side) terminated during the game: ${v#EXITED }" ;;
        UNANSWERED*) fail_as "$side" "$who ($side) did not answer ping ${v#UNANSWERED }" ;;
      esac
    done <<<"$verdicts"

    # "Error (...)" replies: to a move always a failure; for the engine
    # under test also to a command it is meant to understand.
    local err cmd word
    while IFS= read -r err; do
      cmd=$(sed -E 's/^[0-9]+ <[a-z]+ ?: Error \([^)]*\): ?//' <<<"$err")
      word=${cmd%% *}
      if [[ $word =~ ^[a-h][1-8][a-h][1-8][qrbnk]?$ ]]; then
        failures+=("$who ($side) rejected a move: $err")
      elif [ "$side" = "$engine_side" ] && [[ " $supported " == *" $word "* ]]; then
        failures+=("$who ($side) rejected the supported command '$word': $err")
      fi
    done < <(grep -E "^[0-9]+ <$side ?: Error \(" "$debug")
  done
  if grep -qiE 'forfeit|false (win|draw|illegal)' "$base".xboard.log 2>/dev/null; then
    failures+=("xboard reported: $(grep -m1 -iE 'forfeit|false (win|draw|illegal)' "$base".xboard.log)")
  elif grep -qiE 'exited unexpectedly' "$base".xboard.log 2>/dev/null; then
    fail_as any "xboard reported: $(grep -m1 -iE 'exited unexpectedly' "$base".xboard.log)"
  fi

  # Commands the engine does not know are allowed by the protocol; list
  # them so that missing ones are easy to spot.
  local unknown
  unknown=$(grep -E "^[0-9]+ <$engine_side ?: Error \(unknown command\): " "$debug" |
    sed -E 's/^[0-9]+ <[a-z]+ ?: Error \(unknown command\): ?//; s/ .*//' | sort -u | tr '\n' ' ')

  local white black
  white=$(sed -nE 's/^\[White "([^"]*)"\].*/\1/p' "$pgn" 2>/dev/null | tail -n 1)
  black=$(sed -nE 's/^\[Black "([^"]*)"\].*/\1/p' "$pgn" 2>/dev/null | tail -n 1)
  [ -n "$white" ] || white=$(sed -nE 's/^[0-9]+ <first ?: feature .*myname="([^"]*)".*/\1/p' "$debug" | tail -n 1)
  [ -n "$black" ] || black=$(sed -nE 's/^[0-9]+ <second ?: feature .*myname="([^"]*)".*/\1/p' "$debug" | tail -n 1)
  local summary="$label: ${white:-?} - ${black:-?}: ${result:-no result} {${text:-}} after $moves moves in ${seconds:-?}s"
  # A third-party crash that explains every failure makes the game worth
  # playing again; any other failure stands, unless both sides are
  # third-party programs, when no failure can be a fault of ours.
  local verdict=ok
  if [ ${#failures[@]} -gt 0 ]; then
    verdict=FAIL
    if [ ${#crashed[@]} -gt 0 ] && [ -n "$engine_is_third_party" ]; then
      verdict=crash
    elif [ ${#crashed[@]} -gt 0 ]; then
      verdict=crash
      local k
      for k in "${!failures[@]}"; do
        case ${kinds[$k]:-fault} in
          any) ;;
          first|second) [[ $crashed_sides == *" ${kinds[$k]} "* ]] || verdict=FAIL ;;
          *) verdict=FAIL ;;
        esac
      done
    fi
  fi
  local f
  case $verdict in
    ok) echo "ok   $summary" ;;
    crash)
      echo "crash $summary"
      for f in "${crashed[@]}"; do echo "crash  $name: $f"; done
      for f in "${failures[@]}"; do echo "crash  $name: (after the crash) $f"; done ;;
    FAIL)
      echo "FAIL $summary"
      for f in "${failures[@]}"; do echo "FAIL   $name: $f"; done
      for f in "${crashed[@]}"; do
        echo "FAIL   $name: $f as well, but the failures above are not all explained by that: not replayed"
      done ;;
  esac
  if [ -n "$time_loss" ]; then
    local loser
    case $result in
      1-0) loser="black (${black:-?})" ;;
      0-1) loser="white (${white:-?})" ;;
      *) loser="both sides" ;;
    esac
    echo "LOSS ON TIME (reported, not a failure): $name: $loser lost on time after $moves moves: $result {$time_loss}"
  fi
  local n
  for n in "${notes[@]}"; do echo "note $name: $n"; done
  [ -n "$unknown" ] && echo "note $name: the engine answered 'Error (unknown command)' to: ${unknown% }"
  echo "     artefacts: $base.pgn $base.debug"
  case $verdict in
    ok) return 0 ;;
    crash) return 3 ;;
    *) return 1 ;;
  esac
}

# Keeps a crashed attempt's artefacts under names of their own.
keep_attempt() { # name attempt
  local f
  for f in "$artifacts/$1".*; do
    [ -e "$f" ] && mv -f "$f" "$artifacts/$1-attempt$2.${f#"$artifacts/$1".}"
  done
}

names=() colours=() tcs=()
i=0
for g in "${games[@]}"; do
  i=$((i + 1))
  colour=${g%%/*}
  tc=${g#*/}
  names+=("$prefix$i-$colour-${moves_per_session}in${tc/:/m}")
  colours+=("$colour")
  tcs+=("$tc")
done

echo "xboard_match: engine $engine ${engine_args[*]}"
echo "xboard_match: ${#games[@]} game(s) against $opponent_name, artefacts in $artifacts"

# Each round plays the games still open in parallel; a game whose
# third-party program crashed is open again in the next round.
ok=0 failed=0 on_time=0 unplayed=0 replays=0
open_games=("${!names[@]}")
attempt=1
while [ ${#open_games[@]} -gt 0 ]; do
  if [ -z "$check_only" ]; then
    pids=()
    for i in "${open_games[@]}"; do
      play_game "${names[$i]}" "${colours[$i]}" "${tcs[$i]}" &
      pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p"; done
  fi
  again=()
  for i in "${open_games[@]}"; do
    report=$(check_game "${names[$i]}" "${colours[$i]}" "${tcs[$i]}")
    status=$?
    echo "$report"
    case $status in
      0) ok=$((ok + 1)) ;;
      3)
        if [ -z "$check_only" ] && [ "$attempt" -le "$retries" ]; then
          echo "crash  ${names[$i]}: a third-party program crashed in attempt $attempt; playing the game again with new processes (artefacts of this attempt: ${names[$i]}-attempt$attempt.*)"
          keep_attempt "${names[$i]}" "$attempt"
          again+=("$i")
          replays=$((replays + 1))
          continue
        fi
        echo "UNPLAYED ${names[$i]}: a third-party program crashed in all $attempt attempt(s); this is not counted as a failure of the engine under test"
        unplayed=$((unplayed + 1))
        continue ;;
      *) failed=$((failed + 1)) ;;
    esac
    grep -q '^LOSS ON TIME' <<<"$report" && on_time=$((on_time + 1))
  done
  open_games=("${again[@]}")
  attempt=$((attempt + 1))
done
echo "xboard_match: ${#names[@]} game(s): $ok ok, $failed failed, $on_time lost on time, $unplayed unplayed, $replays replayed after a third-party crash"
[ $failed -eq 0 ] || exit 1
[ $unplayed -eq 0 ] || exit 77
exit 0
