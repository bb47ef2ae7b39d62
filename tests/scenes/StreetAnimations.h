#pragma once
// The street's animations that its tests watch.
namespace streettest {

constexpr const char* kEgg = "screen\\screen_4_3\\egg.xml";
constexpr const char* kFly = "screen\\screen_4_3\\fly.xml";
constexpr const char* kPhone = "screen\\screen_4_3\\phone.xml";
constexpr const char* kCoin = "screen\\screen_4_3\\coin.xml";
constexpr const char* kNewspaper = "screen\\screen_4_3\\newspaper.xml";

} // namespace streettest
