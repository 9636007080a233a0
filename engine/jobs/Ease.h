/*
 * Lists the easing curves a tween can use, declares the function that evaluates them, and pairs
 * each curve with its text name. A curve is picked by enumerator and evaluated by EvaluateEase,
 * which takes the progress and returns the eased value. The enum and the name list at the end have
 * to be changed together.
 */
#pragma once
#include "engine/core/EnumNames.h"

namespace engine {

// Easing curves for tweens (Robert Penner's set, named as the game's scripts name them).
enum class Ease {
  // Being first, this has the value 0, so a value-initialised Ease is Linear. The values are
  // implicit: inserting a curve in the middle renumbers those after it.
  Linear,
  // Each family comes as In (slow start), Out (slow end) and InOut (slow at both ends).
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Eased progress for `t` in [0, 1]; 0 and 1 map (close) to themselves, Back and Elastic overshoot.
float EvaluateEase(Ease ease, float t);

}  // namespace engine

// Stands outside the namespace, hence the qualified names. Each string is spelled exactly like its
// enumerator.
TETHERED_ENUM_NAMES(engine::Ease, {"Linear", engine::Ease::Linear}, {"InSine", engine::Ease::InSine},
                    {"OutSine", engine::Ease::OutSine}, {"InOutSine", engine::Ease::InOutSine},
                    {"InQuad", engine::Ease::InQuad}, {"OutQuad", engine::Ease::OutQuad},
                    {"InOutQuad", engine::Ease::InOutQuad}, {"InCubic", engine::Ease::InCubic},
                    {"OutCubic", engine::Ease::OutCubic}, {"InOutCubic", engine::Ease::InOutCubic},
                    {"InQuart", engine::Ease::InQuart}, {"OutQuart", engine::Ease::OutQuart},
                    {"InOutQuart", engine::Ease::InOutQuart}, {"InQuint", engine::Ease::InQuint},
                    {"OutQuint", engine::Ease::OutQuint}, {"InOutQuint", engine::Ease::InOutQuint},
                    {"InExpo", engine::Ease::InExpo}, {"OutExpo", engine::Ease::OutExpo},
                    {"InOutExpo", engine::Ease::InOutExpo}, {"InCirc", engine::Ease::InCirc},
                    {"OutCirc", engine::Ease::OutCirc}, {"InOutCirc", engine::Ease::InOutCirc},
                    {"InElastic", engine::Ease::InElastic}, {"OutElastic", engine::Ease::OutElastic},
                    {"InOutElastic", engine::Ease::InOutElastic}, {"InBack", engine::Ease::InBack},
                    {"OutBack", engine::Ease::OutBack}, {"InOutBack", engine::Ease::InOutBack},
                    {"InBounce", engine::Ease::InBounce}, {"OutBounce", engine::Ease::OutBounce},
                    {"InOutBounce", engine::Ease::InOutBounce})
