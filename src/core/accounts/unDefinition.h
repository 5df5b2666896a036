#pragma once
// The plain objects of the account registry in one include: global
// settings, accounts with their cards, chequebooks and identity record, the
// account list and the standing transfers.
#include "unColor.h"
#include "unDefinitionCompte.h"
#include "unDefinitionListCompte.h"
#include "unDefinitionVesk.h"
#include "unDefinitionVirement.h"
#include "unException.h"
