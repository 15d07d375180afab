/*
 * Clamps the configured line count to 1 through MailerNodesMax and tells whether clamping changed
 * it.
 */
#include "generator/mailer_nodes.h"

int MailerNodesInUse(std::int16_t mailerNodes) {
  if (mailerNodes < 1) return 1;
  if (mailerNodes > MailerNodesMax) return MailerNodesMax;
  return mailerNodes;
}

bool MailerNodesAsWritten(std::int16_t mailerNodes) {
  return MailerNodesInUse(mailerNodes) == mailerNodes;
}
