#pragma once
// The system's JSON library: text reader, text writer, document model and accessors.

#include "library/json/json_exception.h"
#include "library/json/json_node.h"
#include "library/json/json_reader.h"
#include "library/json/json_tokens.h"
#include "library/json/json_writer.h"
