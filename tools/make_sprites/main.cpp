// Draws the interface sprites and writes them as PNGs into one folder.
#include <cstdio>
#include <string>

#include "SpriteKit.h"

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : TETHERED_SPRITES_DIR;
  for (const sprites::Recipe& r : sprites::Recipes()) {
    sprites::Canvas canvas(r.w, r.h);
    r.draw(canvas);
    const std::string file = dir + "/" + r.name + ".png";
    if (!canvas.Write(file)) {
      std::fprintf(stderr, "make_sprites: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  std::printf("make_sprites: %zu sprites in %s\n", sprites::Recipes().size(), dir.c_str());
  return 0;
}
