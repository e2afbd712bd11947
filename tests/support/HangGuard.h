#pragma once
// How long a test waits for something that comes (a tick, a sound heard, a
// window shown, a reply) before it calls it a hang. Far beyond what any of
// these takes, even built for the sanitizers on a machine whose every core is
// busy: a wait ends when its event comes, so the bound costs nothing on a
// passing run and is no measure of speed.

namespace testsupport {

constexpr int kHangGuardMs = 60000;

} // namespace testsupport
