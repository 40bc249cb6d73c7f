#include "ToolCard.h"
