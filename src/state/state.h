#pragma once

// The reactive state container: providers, families, state holders and asynchronous values.
#include "state/async_node.h"
#include "state/async_value.h"
#include "state/consumer.h"
#include "state/container.h"
#include "state/family.h"
#include "state/notifier.h"
#include "state/providers.h"
#include "state/ref.h"
#include "state/subscription.h"
