/*
 * Defines the log category that the conversation's parts write their refusals to.
 */
#include "connection/conversation/conversationlog.h"

Q_LOGGING_CATEGORY(lcConversation, "orbilon.conversation", QtWarningMsg)
