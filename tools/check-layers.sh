#!/usr/bin/env bash
# Shows that the source tree keeps its layers:
#   app -> subsystem windows (src/<sub>/ui) -> subsystem logic (src/<sub>/logic) -> core/logic,
#   (health also uses the dashboard's alarm rules, influx reads the history's files),
#   with src/widgets shared by every window and core/logic beneath everything; beside them
#   service -> kern -> subsystem logic: the program without windows, which app builds on too.
# It fails on an include that goes the wrong way, on a designer control name below the windows,
# and on a source file over 600 lines. Run from anywhere: tools/check-layers.sh [SOURCE_ROOT]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
fehler=0
melde() { echo "layers: $*"; fehler=1; }

# Includes of our own headers, as "file:folder/kind" pairs.
includes() { grep -Ho '#include "[a-z]*/[a-z]*' "$@" 2>/dev/null | sed 's/#include "//'; }

for datei in $(find src -name '*.h' -o -name '*.cpp' | sort); do
  ort=${datei#src/}; sub=${ort%%/*}; rest=${ort#*/}; art=${rest%%/*}
  while IFS= read -r ziel; do
    [ -n "$ziel" ] || continue
    zsub=${ziel%%/*}; zart=${ziel#*/}
    case "$sub/$art" in
      core/logic) [ "$zsub/$zart" = core/logic ] || melde "$datei includes $ziel (core/logic includes core/logic only)";;
      */logic)    [ "$zart" = logic ] && { [ "$zsub" = core ] || [ "$zsub" = "$sub" ] || [ "$sub/$zsub" = health/dashboard ] || [ "$sub/$zsub" = influx/history ]; } \
                    || melde "$datei includes $ziel (a subsystem's logic includes its own logic and core/logic)";;
      widgets/*)  { [ "$zsub" = widgets ] || [ "$zsub/$zart" = core/logic ]; } \
                    || melde "$datei includes $ziel (widgets include widgets and core/logic only)";;
      app/*)      ;;
      kern/*)     { [ "$zart" = logic ] || [ "$zsub" = kern ]; } \
                    || melde "$datei includes $ziel (the program's core includes subsystem logic and itself only)";;
      service/*)  { [ "$zart" = logic ] || [ "$zsub" = kern ] || [ "$zsub" = service ]; } \
                    || melde "$datei includes $ziel (the service includes the core and subsystem logic only)";;
      */ui)       { [ "$zsub" = widgets ] || [ "$zsub/$zart" = core/logic ] || [ "$zsub" = "$sub" ]; } \
                    || melde "$datei includes $ziel (a subsystem's windows include their own subsystem, widgets and core/logic)";;
    esac
  done < <(includes "$datei" | cut -d: -f2)
done

# Designer control names (handlers of buttons, menu items, the pass-through server) belong to the
# window classes: src/app, src/widgets, src/<sub>/ui and the forms without a window (TForm*).
namen=$(grep -rnE '\b(Button[0-9]+Click|MenuItem[0-9]+Click|IdTCPServer1)' src --include='*.h' --include='*.cpp' \
  | grep -vE '^src/(app|widgets|[a-z]+/ui)/|/TForm[0-9]+\.(h|cpp):')
[ -z "$namen" ] || melde "designer names below the windows:"$'\n'"$namen"

# What belongs to a window is kept by the window and read nowhere below the windows (src/*/logic,
# src/kern): the OWD page's selected device and INFO texts, the update window's download flag,
# the chart page's countdowns, the controller window's wanted interface, the button colours. The dashboard layout's scale factors and
# countdowns are the layout's own (dashboard/logic); the factors are also saved window settings.
fensterzustand='AusgewaehlteOwd OwdWert OwdInfoZeileAktiv DownloadAktiv HervorhebungCountdown WertanzeigeCountdown
  Schnittstelle ButtonfarbeInaktivStart ButtonfarbeInaktivEnd ButtonfarbeAktivStart ButtonfarbeAktivEnd'
for name in $fensterzustand LayoutSperre LayoutVerzoegerung FaktorX FaktorY; do
  case $name in
    Layout*) erlaubt='^src/dashboard/logic/';;
    Faktor*) erlaubt='^src/dashboard/logic/|^src/core/logic/VisuSetup\.';;
    *)       erlaubt='^$';;
  esac
  treffer=$(grep -rnw --include='*.h' --include='*.cpp' "$name" src/*/logic src/kern | grep -vE "$erlaubt")
  [ -z "$treffer" ] || melde "the window's $name below the windows:"$'\n'"$treffer"
done

# Nothing below the program reads "the current controller": the program's own code (src/kern
# beside the controller cores) and the program-wide sinks (web view, alerts, long-term storage)
# name the core they mean (erster(), c.key(), the event's key); a controller's own logic reads its
# own tables' key, and the windows show the controller they are given.
aktuell=$(grep -rn 'ControllerSerienNr' src --include='*.h' --include='*.cpp' \
  | grep -E '^src/(kern|web/logic|alerts/logic|influx/logic|health/logic)/' | grep -vE '^src/kern/ControllerCore[A-Za-z]*\.cpp:')
[ -z "$aktuell" ] || melde "the current controller read below the program (name the core instead):"$'\n'"$aktuell"

# No source file over 600 lines.
while read -r n datei; do
  [ "$datei" = total ] && continue
  [ "$n" -le 600 ] || melde "$datei has $n lines (at most 600)"
done < <(find src tests tools bench fuzz -name '*.h' -o -name '*.cpp' | xargs wc -l)

[ $fehler -eq 0 ] && echo "layers: ok"
exit $fehler
