# Sourced by the runner scenarios. scratch_game OUT FIXTURE ASSETS [RESOURCE...] makes a game data
# folder OUT from a fixture folder (its scenes and build list) with the named entries of the real
# game's Resources, its sounds (the systems template and most props name their clips) and the
# config files every run reads.
scratch_game() {
  local out=$1 fixture=$2 assets=$3
  shift 3
  rm -rf "$out"
  cp -r "$fixture" "$out"
  mkdir -p "$out/Resources" "$out/Config"
  local r
  for r in Audio "$@"; do
    [ -e "$out/Resources/$r" ] || cp -r "$assets/Resources/$r" "$out/Resources/"
  done
  for r in layers.json mediation.json publisher.json remote-config.json; do cp "$assets/Config/$r" "$out/Config/"; done
}
