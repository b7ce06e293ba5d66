#pragma once
// Everything the runtime offers.
#include "rt/backend.hpp"
#include "rt/definition.hpp"
#include "rt/events.hpp"
#include "rt/journal.hpp"
#include "rt/list_source.hpp"
#include "rt/program.hpp"
#include "rt/queue.hpp"
#include "rt/text.hpp"
#include "rt/thread.hpp"
#include "rt/types.hpp"
#include "rt/window.hpp"
