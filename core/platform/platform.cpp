/*
 * A null pointer means the native platform; each ScopedPlatform puts its own in place and restores
 * the previous one when it goes, so scopes must nest.
 */
#include "core/platform/platform.h"

namespace tarnex {
namespace {
Platform* current = nullptr;
}  // namespace

Platform& CurrentPlatform() { return current ? *current : NativePlatform(); }

ScopedPlatform::ScopedPlatform(Platform& platform) : previous_(current) { current = &platform; }

ScopedPlatform::~ScopedPlatform() { current = previous_; }

}  // namespace tarnex
