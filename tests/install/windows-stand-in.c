/* A stand-in for the programs that the Windows steps (.cmd files of the zip) start, built
   for Windows by tests/install/windows-steps-test.sh and run under wine: qrb-ibbs.exe,
   qrb-bulletin.exe and binkd.exe by the name it is started as. Each appends its command
   line to the file STANDIN_TRACE names, and fails (status 1) when STANDIN_FAIL names its
   word (-IBBSOUT, -IBBSIN, --health, binkd).
   qrb-ibbs -IBBSOUT writes each name of STANDIN_PACKETS (separated by blanks) into the
   data folder DATA of the current folder, as a run leaves its packets there.
   qrb-bulletin --health writes STANDIN_HEALTH as its report.
   binkd -p -P NODE CONFIG reads the node line of NODE from CONFIG (backslashes written
   twice, as binkd reads them), moves every file of that line's file box into the folder
   STANDIN_SENT as a session would send and delete them, and every file of the folder
   STANDIN_FETCH (when set: the other side's box) into the inbound folder of CONFIG as
   the session would receive them, and writes the line of the session's end that binkd
   writes: "done (to NODE@DOMAIN, OK, ..." or, when STANDIN_FAIL is binkd, a failed
   session, with status 0 as binkd has. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static const char *env(const char *name) {
  const char *value = getenv(name);
  return value ? value : "";
}

static const char *base_name(const char *path) {
  const char *slash = strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

static void trace(int argc, char **argv) {
  FILE *file = fopen(env("STANDIN_TRACE"), "ab");
  if (!file) return;
  fprintf(file, "%s", base_name(argv[0]));
  for (int i = 1; i < argc; ++i) fprintf(file, " %s", argv[i]);
  fputs("\n", file);
  fclose(file);
}

static int fails(const char *word) { return strcmp(env("STANDIN_FAIL"), word) == 0; }

/* The file box of NODE's line in CONFIG into box (empty when the line has none); with
   node "", the folder of the inbound line. */
static void file_box(const char *config, const char *node, char *box, size_t size) {
  char line[1024], unescaped[1024];
  FILE *file = fopen(config, "r");
  box[0] = 0;
  if (!file) return;
  while (fgets(line, sizeof line, file)) {
    size_t n = 0;
    for (const char *p = line; *p && n + 1 < sizeof unescaped; ++p) {
      if (*p == '\\' && p[1] == '\\') ++p;
      unescaped[n++] = *p;
    }
    unescaped[n] = 0;
    char *fields[8] = {0};
    int count = 0;
    for (char *token = strtok(unescaped, " \t\r\n"); token && count < 8; token = strtok(NULL, " \t\r\n")) {
      if (count > 1 && token[0] == '-' && token[1]) continue; /* -md and the like */
      fields[count++] = token;
    }
    size_t length = strlen(node);
    if (!length && count >= 2 && strcmp(fields[0], "inbound") == 0) {
      snprintf(box, size, "%s", fields[1]);
      break;
    }
    if (length && count >= 6 && strcmp(fields[0], "node") == 0 && strncmp(fields[1], node, length) == 0 &&
        (fields[1][length] == '@' || fields[1][length] == 0)) {
      snprintf(box, size, "%s", fields[5]);
      break;
    }
  }
  fclose(file);
}

/* Moves every file of folder from into folder to; the count moved. */
static int move_all(const char *from, const char *to) {
  char pattern[MAX_PATH + 4], source[2 * MAX_PATH], target[2 * MAX_PATH];
  WIN32_FIND_DATAA found;
  int moved = 0;
  snprintf(pattern, sizeof pattern, "%s\\*", from);
  HANDLE listing = FindFirstFileA(pattern, &found);
  if (listing == INVALID_HANDLE_VALUE) return 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    snprintf(source, sizeof source, "%s\\%s", from, found.cFileName);
    snprintf(target, sizeof target, "%s\\%s", to, found.cFileName);
    if (MoveFileA(source, target)) ++moved;
  } while (FindNextFileA(listing, &found));
  FindClose(listing);
  return moved;
}

static int binkd(int argc, char **argv) {
  if (argc == 2 && strcmp(argv[1], "-v") == 0) {
    printf("binkd stand-in\n");
    return 0;
  }
  if (argc != 5 || strcmp(argv[1], "-p") || strcmp(argv[2], "-P")) {
    fprintf(stderr, "binkd stand-in: expected -p -P NODE CONFIG\n");
    return 2;
  }
  const char *node = argv[3];
  if (fails("binkd")) {
    printf("- 12:00 [1] done (to %s@fidonet, failed, S: 0/0, R: 0/0)\n", node);
    return 0;
  }
  char box[MAX_PATH], inbound[MAX_PATH];
  file_box(argv[4], node, box, sizeof box);
  file_box(argv[4], "", inbound, sizeof inbound);
  int sent = box[0] ? move_all(box, env("STANDIN_SENT")) : 0;
  int received = *env("STANDIN_FETCH") ? move_all(env("STANDIN_FETCH"), inbound) : 0;
  printf("+ 12:00 [1] done (to %s@fidonet, OK, S: %d/100, R: %d/100)\n", node, sent, received);
  return 0;
}

int main(int argc, char **argv) {
  trace(argc, argv);
  const char *name = base_name(argv[0]);
  if (_strnicmp(name, "binkd", 5) == 0) return binkd(argc, argv);
  const char *word = argc > 1 ? argv[1] : "";
  if (fails(word)) {
    fprintf(stderr, "stand-in: %s failed\n", word);
    return 1;
  }
  if (_strnicmp(name, "qrb-ibbs", 8) == 0 && strcmp(word, "-IBBSOUT") == 0) {
    char packets[1024], path[MAX_PATH];
    snprintf(packets, sizeof packets, "%s", env("STANDIN_PACKETS"));
    for (char *packet = strtok(packets, " "); packet; packet = strtok(NULL, " ")) {
      snprintf(path, sizeof path, "DATA\\%s", packet);
      FILE *file = fopen(path, "wb");
      if (!file) return 1;
      fprintf(file, "packet %s\n", packet);
      fclose(file);
    }
  }
  if (_strnicmp(name, "qrb-bulletin", 12) == 0 && strcmp(word, "--health") == 0 && *env("STANDIN_HEALTH"))
    printf("%s\n", env("STANDIN_HEALTH"));
  return 0;
}
