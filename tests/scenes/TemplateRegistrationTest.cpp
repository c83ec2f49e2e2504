// Object templates are registered once per name: a second registration is refused and logged, so a
// builder cannot replace a template by accident, and the game's own registration has no such clash.
#include "scenes/KitchenBuilder.h"
#include "scenes/KitchenExtras.h"
#include "scenes/KitchenStations.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct::test {
namespace {

TEST(TemplateRegistrationTest, ASecondRegistrationOfANameIsRefusedAndTheFirstStays) {
    TestScene ts;
    Scene& s = ts.scene();
    EXPECT_TRUE(s.addTemplate("Soda", [](SceneObject& root) { root.setTag("first"); }));
    EXPECT_FALSE(s.addTemplate("Soda", [](SceneObject& root) { root.setTag("second"); }));
    EXPECT_EQ(ts.log().count("Object template \"Soda\" is registered already"), 1u);
    SceneObject* copy = s.spawn("Soda");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag(), "first");
    // Other names are still free.
    EXPECT_TRUE(s.addTemplate("Coffee", [](SceneObject&) {}));
}

TEST(TemplateRegistrationTest, TheGameRegistersEachOfItsTemplatesOnce) {
    TestScene ts(true);
    EXPECT_EQ(ts.log().count("is registered already"), 0u);
    std::vector<std::string> names{kMoneyTextTemplate, kCandyTemplate};
    for (const auto* list : {&kProductTemplates, &kIngredientTemplates, &kSideItemTemplates, &kCustomerTemplates})
        names.insert(names.end(), list->begin(), list->end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ts.scene().hasTemplate(name));
    }
}

} // namespace
} // namespace ct::test
