/*
 * Poses the pouch and the strands afresh each frame from the fork tips and the slingshot's current
 * ball. It keeps nothing between frames and changes neither slingshot nor ball. LateUpdate comes
 * after the Update in which the ball is pulled, so the band follows the ball's position of the
 * same frame.
 */
#include "SlingShotBand.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/math/Quaternion.h"
#include "game/mechanisms/SlingShot.h"
#include "game/mechanisms/SlingShotBall.h"

using engine::Vector3;

void SlingShotBand::Reflect(engine::FieldTable<SlingShotBand>& t) {
  t.Field("sling", &SlingShotBand::sling);
  t.Field("tips", &SlingShotBand::tips);
  t.Field("strands", &SlingShotBand::strands);
  t.Field("pouch", &SlingShotBand::pouch);
  t.Field("ballRadius", &SlingShotBand::ballRadius);
  t.Field("pouchHalfWidth", &SlingShotBand::pouchHalfWidth);
}

TETHERED_COMPONENT(SlingShotBand)

void SlingShotBand::LateUpdate() {
  if (!sling || tips.empty()) return;
  Vector3 middle;
  int count = 0;
  // Empty tips are left out of both sum and count, so the middle is the average of those present.
  for (auto& tip : tips)
    if (tip) {
      middle += tip->position();
      ++count;
    }
  if (count == 0) return;
  middle = middle / static_cast<float>(count);
  // The band holds a ball in the band until it is shot; otherwise it hangs at the rest point.
  const SlingShotBall* ball = sling->curBall.get();
  const bool holding = ball && !ball->beShoot && ball->gameObject()->activeInHierarchy();
  const Vector3 centre = holding ? ball->transform()->position() : sling->transform()->position();
  // From the fork through the ball: with the middle at (0, 1, 0) and the ball at (0, 1, -2), back
  // is (0, 0, -1), and a radius of 0.3 puts the seat at (0, 1, -2.3).
  Vector3 back = centre - middle;
  // A ball right at the middle gives no direction to normalise, so the band is taken to hang
  // straight behind the slingshot.
  if (back.sqrMagnitude() < 1e-6f) back = -sling->transform()->forward();
  back = back.normalized();
  const Vector3 seat = centre + back * ballRadius;
  Vector3 side = Vector3::Cross(Vector3::up(), back);
  // The cross product vanishes when the band points straight up or down; the slingshot's own right
  // stands in.
  side = side.sqrMagnitude() < 1e-6f ? sling->transform()->right() : side.normalized();
  if (pouch) {
    pouch->SetPosition(seat);
    pouch->SetRotation(engine::Quaternion::LookRotation(back));
  }
  // A tip without a strand, or a strand without a tip, is ignored.
  const size_t strandsToTie = std::min(tips.size(), strands.size());
  for (size_t i = 0; i < strandsToTie; ++i) {
    engine::Transform* tip = tips[i].get();
    engine::Transform* strand = strands[i].get();
    if (!tip || !strand) continue;
    // Each strand ends on the pouch's side nearer its own tip.
    const float sign = Vector3::Dot(tip->position() - seat, side) >= 0 ? 1.0f : -1.0f;
    const Vector3 end = seat + side * (pouchHalfWidth * sign);
    const Vector3 along = end - tip->position();
    const float length = along.magnitude();
    if (length < 1e-4f) continue;
    strand->SetPosition((tip->position() + end) * 0.5f);
    strand->SetRotation(engine::Quaternion::LookRotation(along));
    const Vector3 scale = strand->localScale();
    const float parentScale = strand->parent() ? strand->parent()->lossyScale().z : 1.0f;
    // The cube is centred between its ends, so its z scale alone makes it reach both, while x and
    // y keep its thickness. Local scale is multiplied by the parent's: a length of 2 under a
    // parent scaled 0.5 needs 4. The lower bound avoids dividing by zero.
    strand->SetLocalScale({scale.x, scale.y, length / std::max(parentScale, 1e-4f)});
  }
}
