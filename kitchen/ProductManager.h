#pragma once
#include "platform/core/Component.h"

#include <vector>

namespace ct {

// The recipe of one product template: ingredient ids bottom first, counted from 1 as the
// dispensers' `factoryID`.
class ProductManager final : public Component {
public:
    int price = 100;
    int totalIngredients = 0;
    std::vector<int> ingredientsIDs;
};

} // namespace ct
