#pragma once

// Lets writes to a closed standard output fail with EPIPE instead of ending the process.
void ignore_broken_pipe();
