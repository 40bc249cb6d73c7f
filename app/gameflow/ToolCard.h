#pragma once
#include <string>

#include "game/CardCatalogue.h"

// A card named on the command line, for a game without a card catalogue yet: a new profile holds none.
class ToolCard : public Orvex::CatalogueCard {
public:
    explicit ToolCard(std::string id) : id(std::move(id)) {}
    const std::string& cardID() const override { return id; }
    int initialCardAmount() const override { return 0; }

private:
    std::string id;
};
