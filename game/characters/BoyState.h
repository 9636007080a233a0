#pragma once
#include <cstdint>

#include "engine/core/EnumNames.h"

// The boy's role in a level; the designer picks one per level.
enum class BoyState : std::int32_t {
  Sleeping = 0,          // the dog must stay near him to wake him
  WaitForSock = 1,       // sits and waits for his socks
  WaitForFood = 2,       // waits for the food items
  WaitForHelp = 3,       // drowns in a pool until both pets reach him
  EatCoin = 4,           // pushed around by the player to collect every coin
  WaitForIceCream = 5,   // waits for ice-cream balls
  GotoSchool = 6,        // pulled along by the pets to a goal
  FindSomeThing = 7,     // pulled along by the pets until a ball reaches him
  PlayOnSlide = 8,       // walks to a slide and slides down
  PlayOnSwing = 9,       // swings on the rope between the pets
  PlayWhitShot = 10,     // hits balls forward, again and again
  playInBallsPool = 11,  // sits in a ball pool until it is emptied
  Nothing = -1
};

TETHERED_ENUM_NAMES(BoyState, {"Sleeping", BoyState::Sleeping}, {"WaitForSock", BoyState::WaitForSock},
                    {"WaitForFood", BoyState::WaitForFood}, {"WaitForHelp", BoyState::WaitForHelp},
                    {"EatCoin", BoyState::EatCoin}, {"WaitForIceCream", BoyState::WaitForIceCream},
                    {"GotoSchool", BoyState::GotoSchool}, {"FindSomeThing", BoyState::FindSomeThing},
                    {"PlayOnSlide", BoyState::PlayOnSlide}, {"PlayOnSwing", BoyState::PlayOnSwing},
                    {"PlayWhitShot", BoyState::PlayWhitShot}, {"playInBallsPool", BoyState::playInBallsPool},
                    {"Nothing", BoyState::Nothing})
