#include "core/run_token.h"
#include "core/test_kinds.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using namespace testkinds;

// The list against a plain vector of the tokens' addresses, through a long mix of appends and
// removals at the front, the back, in the middle and scattered, and removals of more tokens than
// are kept for reuse: the order of the tokens left and their addresses must match at every step.
TEST(RunTokenList, KeepsOrderAndAddressesThroughEveryKindOfRemoval) {
    TASKPOOL job(testKinds());
    OBJECT& object = addObject(job, kTestAction, "A");
    const VARLIST variables;
    RunTokenList list;
    std::vector<RUNTOKEN*> model;
    std::mt19937 random(13);
    const auto expectSame = [&](int round) {
        ASSERT_EQ(list.size(), model.size()) << "round " << round;
        for (std::size_t index = 0; index < model.size(); ++index) {
            ASSERT_EQ(&list[index], model[index]) << "round " << round << ", index " << index;
        }
    };
    for (int round = 0; round < 3000; ++round) {
        const unsigned choice = random() % 8;
        if (choice < 3 || model.empty()) {
            // Now and then a burst, as a record source queues a token per record.
            const unsigned count = random() % 10 == 0 ? 400 : 1 + random() % 3;
            for (unsigned n = 0; n < count; ++n) {
                model.push_back(&list.append(object, variables));
            }
        } else {
            std::vector<std::size_t> positions;
            switch (choice) {
            case 3:
                positions = {0};
                break;
            case 4:
                positions = {model.size() - 1};
                break;
            case 5:
                for (std::size_t index = 0; index < model.size(); index += 1 + random() % 5) {
                    positions.push_back(index);
                }
                break;
            case 6:
                positions = {model.size() / 2};
                break;
            default:
                for (std::size_t index = 0; index < std::min<std::size_t>(model.size(), 300);
                     ++index) {
                    positions.push_back(index);
                }
            }
            for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
                list[*position].state = TokenState::Done;
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(*position));
            }
            list.remove(positions);
        }
        expectSame(round);
    }
    // Whatever is left: every other token done, the rest kept in order.
    for (std::size_t index = 0; index < list.size(); index += 2) {
        list[index].state = TokenState::Done;
    }
    std::erase_if(model, [](const RUNTOKEN* token) { return token->state == TokenState::Done; });
    list.removeDone();
    expectSame(-1);
    list.append(object, variables);
    EXPECT_EQ(list.size(), model.size() + 1);
}

} // namespace
} // namespace ravelin
