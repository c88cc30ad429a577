#pragma once
// The name a charger looks for its configuration file under.

#include <QLatin1StringView>

inline constexpr QLatin1StringView kConfigFileName("TavikEVSEConfig");
