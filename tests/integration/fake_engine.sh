#!/bin/bash
# A deliberately broken xboard engine, used to prove that xboard_match.sh
# catches each way a real engine can go wrong.  It knows no chess: it only
# speaks enough of protocol version 2 to get a game started and then
# misbehaves as soon as it is its turn (or, for "rejects" and
# "unknown-move", as soon as it is sent the opponent's move).
#
# usage: fake_engine.sh MODE
#   illegal       plays a move that is not legal
#   crash         exits with status 3 instead of moving
#   segv          dies of a segmentation fault (status 139) instead of moving
#   segv-on-result  plays no moves of its own and dies of a segmentation fault
#                 when it is told the result
#   silent-exit   exits with status 0 instead of moving
#   claim         claims a mate that is not there
#   rejects       answers the opponent's move with "Illegal move"
#   unknown-move  answers the opponent's move (or "go") with "Error (unknown command)"
#   bad-feature   offers a feature xboard does not know, then never moves
#   no-pong       never answers ping
#   no-done       never finishes the feature handshake
#   stall         never moves (loses on time)

mode=${1:?usage: fake_engine.sh MODE}
trap '' INT
force=1

my_turn() {
  case $mode in
    illegal) echo "move e2e5" ;;
    crash) exit 3 ;;
    segv) kill -SEGV $$ ;;
    silent-exit) exit 0 ;;
    claim) echo "1-0 {White mates}" ;;
    *) ;;
  esac
}

while IFS= read -r line; do
  case $line in
    protover*)
      case $mode in
        no-done) echo "feature done=0" ;;
        bad-feature) echo 'feature done=0 myname="Fake" sigint=0 sigterm=0 frobnicate=1 done=1' ;;
        *) echo 'feature done=0 ping=1 setboard=0 san=0 time=1 sigint=0 sigterm=0 reuse=0 myname="Fake" variants="normal" colors=1 done=1' ;;
      esac ;;
    ping*) [ "$mode" = no-pong ] || echo "pong ${line#ping }" ;;
    new|force) force=1 ;;
    white|black) ;;
    go)
      force=0
      case $mode in
        unknown-move) echo "Error (unknown command): go" ;;
        *) my_turn ;;
      esac ;;
    [a-h][1-8][a-h][1-8]*)
      case $mode in
        rejects) echo "Illegal move: $line" ;;
        unknown-move) echo "Error (unknown command): $line" ;;
        *) [ $force = 1 ] || my_turn ;;
      esac ;;
    result*) [ "$mode" = segv-on-result ] && kill -SEGV $$ ;;
    quit) exit 0 ;;
  esac
done
