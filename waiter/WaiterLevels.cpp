/*
 * Holds the routes and drop tables of the levels and answers lookups by level number. Levels count
 * from 1 and rows from 0, so the lookups check the number and subtract one.
 */
#include "waiter/WaiterLevels.h"

#include "kitchen/MainGameController.h"

namespace ct::waiter {

namespace {
// Each row needs at least one entry, because the level's start step takes the front of every
// route.
const std::array<std::vector<int>, kLevels> kRoutes{{
    {7},
    {3, 8},
    {0, 5, 9},
    {2, 5, 7},
    {2, 4, 1},
    {6, 2, 7, 1},
    {1, 3, 5, 8},
    {5, 8, 3, 1},
    {1, 3, 5, 7},
    {2, 4, 6, 8},
    {6, 2, 7, 1},
    {1, 3, 5, 8},
    {5, 3, 8, 1},
    {1, 3, 5, 7},
    {2, 4, 6, 8},
}};

// Same tables as the routes; level 8 lists them in another order than it visits them.
const std::array<std::vector<int>, kLevels> kOrderLists{{
    {7},
    {3, 8},
    {0, 5, 9},
    {2, 5, 7},
    {2, 4, 1},
    {6, 2, 7, 1},
    {1, 3, 5, 8},
    {5, 3, 8, 1},
    {1, 3, 5, 7},
    {2, 4, 6, 8},
    {6, 2, 7, 1},
    {1, 3, 5, 8},
    {5, 3, 8, 1},
    {1, 3, 5, 7},
    {2, 4, 6, 8},
}};

// Lookups return references, so the empty answer must be an object that outlives the call.
const std::vector<int> kNone;
} // namespace

bool isLevel(int n) { return n >= 1 && n <= kLevels; }

std::string routeKey(int level) { return level == 1 ? std::string("point") : "point" + std::to_string(level); }

const std::vector<int>& route(int level) { return isLevel(level) ? kRoutes[static_cast<size_t>(level - 1)] : kNone; }

const std::vector<int>& orderList(int level) {
    return isLevel(level) ? kOrderLists[static_cast<size_t>(level - 1)] : kNone;
}

// The range check keeps other numbers from reaching the kitchen's quota table.
int ordersOf(int level) { return isLevel(level) ? MainGameController::customerQuota(level) : 0; }

} // namespace ct::waiter
