#pragma once
#include <string>
#include <vector>

namespace Orvex {

// A slot that offers cards to spend (the garage's card spend slot); the garage implements it.
class CardSlotRole {
public:
    virtual ~CardSlotRole() = default;
    // The ids of the cards the slot offers, in order.
    virtual void SetTargetCardIDs(std::vector<std::string> cardIDs) = 0;
    virtual std::vector<std::string> TargetCardIDs() const = 0;
    // Resolves the ids into the slot's shown cards.
    virtual void UpdateTargetCards() = 0;
};

}  // namespace Orvex
