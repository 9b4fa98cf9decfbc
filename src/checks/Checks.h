// The checks around a join, as the join sees them: the questions about the
// numbered parts before the save dialog, the one pass over the files before
// the output is opened and the decisions on what it found (the output among
// the inputs, its volume's space, the parts against their checksums), and
// the check of the output after the join.
#pragma once

#include "checks/CheckRun.h"
#include "checks/ChecksumCatalog.h"
#include "checks/OutputCheck.h"
#include "checks/OutputSpace.h"
#include "checks/PartsCheck.h"
#include "checks/PartsQuestion.h"
#include "checks/SetupFacts.h"
