#pragma once
// The fifteen waiter levels as data: each level's route of order points (the values its route key
// takes), the tables its drop zones open at, and its route key. The number of orders per level is
// the kitchen's customer quota (MainGameController::customerQuota), the one table both halves use.
#include <array>
#include <string>
#include <vector>

namespace ct::waiter {

inline constexpr int kLevels = 15;
inline constexpr int kTables = 10;
inline constexpr int kKitchenPoint = 10; // index of the kitchen zone in playerController::points
inline constexpr int kPickupPoint = 11;  // index of the pickup zone

bool isLevel(int n);
// "point" for level 1, "point" + N otherwise.
std::string routeKey(int level);
// The route of level 1 to 15 (order point indices in visiting order); empty for other numbers.
const std::vector<int>& route(int level);
// The tables whose drop zones open after the pickup, in list order; empty for other numbers.
const std::vector<int>& orderList(int level);
// Orders of level N: route points, kitchen customers and drops (0 outside 1 to 15).
int ordersOf(int level);

} // namespace ct::waiter
