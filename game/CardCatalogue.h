#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {

// What the profile reads of one card of the card catalogue.
class CatalogueCard {
public:
    virtual ~CatalogueCard() = default;
    virtual const std::string& cardID() const = 0;
    virtual int initialCardAmount() const = 0;  // copies a new profile holds
    // The name shown to the player; the id when the card has no display name.
    virtual std::string GetDisplayName() const { return cardID(); }
};

// The card catalogue as the profile sees it; the garage's card manager implements it. Absent until
// then: the profile then has no cards to load.
class CardCatalogue {
public:
    virtual ~CardCatalogue() = default;
    // The catalogue in order; the pointers are valid for the current call only.
    virtual std::vector<const CatalogueCard*> cards() const = 0;
    // The first card with the id, or null.
    virtual const CatalogueCard* GetCardByID(std::string_view cardID) const = 0;
};

}  // namespace Orvex
