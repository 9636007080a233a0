#!/usr/bin/env bash
# Renders docs/screenshots/painting.png, cleaning.png and mowing.png with the game window's
# offscreen mode from the showcase scenes here, on a scratch data folder made of these scenes and
# the real templates (the real assets are not touched).
#   tests/game/mechanisms/data/showcase/render.sh [path/to/tethered]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../../.." && pwd)
bin=${1:-$root/build/dev/apps/tethered/tethered}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$here/Config" "$here/Scenes" "$scratch/"
mkdir -p "$scratch/Resources"
for r in Systems Pets Locks Mechanisms UI Skins TempMat Audio Icon UIPanelTypeJson.json; do
  cp -r "$root/assets/Resources/$r" "$scratch/Resources/"
done
for f in layers.json mediation.json publisher.json remote-config.json; do cp "$root/assets/Config/$f" "$scratch/Config/"; done
# Each picture at a moment that shows the work half done; the painting one when the blinking
# paint is at its brightest.
for shot in PaintShowcase:paint:4.0:painting DirtShowcase:dirt:1.3:cleaning WheatShowcase:wheat:1.35:mowing; do
  IFS=: read -r scene script seconds name <<< "$shot"
  SDL_VIDEODRIVER=offscreen "$bin" --assets "$scratch" --scene "$scene" --script "$here/$script.json" \
    --seconds "$seconds" --screenshot "$root/docs/screenshots/$name.png" --data-dir :memory: > /dev/null 2>&1
done
