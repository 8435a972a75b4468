/*
 * Play turns the settings into fixed velocities, lifetimes and colours; after that, positions,
 * sizes and alphas are derived from the burst's age alone. Draw and IsPlaying read the same start
 * time and change no particle. The Update subscription releases itself once the age has passed
 * every lifetime, while the particle list stays filled until the next Play or Stop.
 */
#include "engine/ui/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/painter.h"
#include "engine/render/shapes.h"

namespace engine {
namespace {
// Each constructor takes this value and advances it, so bursts created one after another draw
// different sequences.
std::uint64_t nextSeed = 0x9E3779B97F4A7C15ull;
}  // namespace

ParticleBurst::ParticleBurst(std::string name) : Node(std::move(name)), sprite(Shapes::Disc(32)), rng_(nextSeed) {
  nextSeed = nextSeed * 6364136223846793005ull + 1442695040888963407ull;
}

float ParticleBurst::NextRandom() {
  // xorshift64*: small, fast and ours.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
  return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / static_cast<float>(1 << 24);
}

void ParticleBurst::Play() {
  particles_.clear();
  particles_.reserve(static_cast<std::size_t>(std::max(0, count)));
  startTime_ = Time::Now();
  constexpr float PI = 3.14159265358979f;
  for (int i = 0; i < count; ++i) {
    const float angle = (direction + (NextRandom() - 0.5f) * spread) * PI / 180.0f;
    const float speed = Lerp(speedMin, speedMax, NextRandom());
    Particle p;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor keeps Draw from dividing the age by zero.
    p.lifetime = std::max(0.01f, Lerp(lifetimeMin, lifetimeMax, NextRandom()));
    p.color = colors.empty() ? Color{1, 1, 1, 1} : colors[static_cast<std::size_t>(i) % colors.size()];
    particles_.push_back(p);
  }
  MarkDirty();
  // Every frame of the flight is a new picture; the frame after the last
  // particle died still clears what it left.
  flight_ = FrameUpdates::Add(UpdatePhase::Update, [this] {
    MarkDirty();
    if (IsPlaying())
      FrameUpdates::RequestFrame();
    else
      flight_.Reset();
  });
}

void ParticleBurst::Stop() {
  particles_.clear();
  flight_.Reset();
  MarkDirty();
}

bool ParticleBurst::IsPlaying() const {
  const float age = static_cast<float>(Time::Now() - startTime_);
  return std::any_of(particles_.begin(), particles_.end(), [age](const Particle& p) { return age < p.lifetime; });
}

void ParticleBurst::Draw(Painter& painter, const RenderState& state) {
  if (particles_.empty()) return;
  const float age = static_cast<float>(Time::Now() - startTime_);
  for (const Particle& p : particles_) {
    if (age >= p.lifetime) continue;
    const float t = age / p.lifetime;
    const Vec2 pos = p.velocity * age + gravity * (0.5f * age * age);
    const float size = Lerp(startSize, endSize, t);
    Color c = p.color;
    // The fade starts slowly: at half the lifetime, 1 - 0.25 leaves 75% of the alpha.
    c.a *= state.alpha * (1 - t * t);
    painter.DrawSprite(sprite, {pos.x - size / 2, pos.y - size / 2, size, size}, c);
  }
}

}  // namespace engine
