// An agent task against `scrivano-cli mcp`, through the official MCP client SDK: select a word
// and put a footnote, an endnote, a field, a page number, a picture and a table there; read the
// body with the caret in a note and in a header; accept another author's tracked change by
// asking for it; send a string cut inside a character; page the notes of the inspection.
//
//   node selection_task.mjs <path of scrivano-cli> <output .docx>
//
// Prints one JSON object with what the session saw; the calling test checks it and the file.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [cli, output] = process.argv.slice(2);
if (!cli || !output) {
  console.error("usage: node selection_task.mjs <scrivano-cli> <output.docx>");
  process.exit(2);
}

const transport = new StdioClientTransport({ command: cli, args: ["mcp"], stderr: "inherit" });
const client = new Client({ name: "scrivano-selection-task", version: "1.0.0" });
await client.connect(transport);

const seen = { errors: [] };
// Runs a tool and answers its first text item parsed as JSON (or as it is); a failed call is
// recorded.
async function tool(name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  const text = result.content.find((c) => c.type === "text")?.text ?? "null";
  if (result.isError) seen.errors.push({ name, args, text });
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}
const run = (command, params = {}) => tool("execute", { command, params });
const body = async () => (await tool("get_text")).text;

// A one-pixel PNG.
const png =
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

await tool("new_document", { template: "blank" });
await tool("type_text", {
  paragraphs: true,
  text: "One Wfoot end.\nTwo Wend end.\nThree Wfield end.\nFour Wpage end.\nFive Wpic end.\nSix Wtable end.",
});

// Each command over a selected word: the replies, and the body's text after it.
seen.replies = {};
const over = async (word, command, params) => {
  await tool("select_text", { text: word });
  seen.replies[command] = await run(command, params);
};
await over("Wfoot", "references.footnote", { text: "A footnote." });
// The caret stands in the note now: get_text and find still read the body.
seen.bodyFromNote = await body();
seen.findFromNote = await run("edit.find", { text: "one", matchCase: false });
await over("Wend", "references.endnote", { text: "An endnote." });
await over("Wfield", "insert.field", { instr: "PAGE" });
await over("Wpage", "insert.pageNumber", { position: "current" });
await over("Wpic", "insert.picture", { data: png });
// The caret after the picture: the next paragraph and text leave it in place.
await run("text.newParagraph");
await tool("type_text", { text: "After the picture." });
await over("Wtable", "insert.table", { rows: 1, cols: 1 });
await run("insert.header", { text: "A header" });
seen.bodyFromHeader = await body();

// Two authors' tracked changes; the other author's is found by asking and accepted.
await run("insert.closeHeader");
await run("review.trackChanges", { value: true });
await run("file.setAuthor", { name: "Other" });
await tool("select_text", { text: "Two" });
await run("select.collapse", { end: true });
await tool("type_text", { text: " (theirs)" });
await run("file.setAuthor", { name: "Agent" });
await tool("select_text", { text: "One" });
await run("select.collapse", { end: true });
await tool("type_text", { text: " (mine)" });
await run("review.trackChanges", { value: false });
await run("insert.closeHeader");
seen.visited = [];
for (let i = 0; i < 4; i++) {
  const next = await run("review.nextChange");
  seen.visited.push(next.change?.author ?? null);
  if (next.change?.author === "Other") {
    seen.accepted = await run("review.accept");
    break;
  }
}
seen.changesLeft = await run("review.changes");
seen.inspectRevisions = (await tool("inspect_document")).revisions;

// Half of a surrogate pair, as a string cut inside a character arrives: an answer at once with
// the request's id (a time-out would be -32001).
try {
  await client.callTool({ name: "type_text", arguments: { text: "smile 😀".slice(0, -1) } }, undefined, {
    timeout: 30000,
  });
  seen.surrogate = { answered: "no error" };
} catch (e) {
  seen.surrogate = { code: e.code, message: e.message };
}
seen.afterSurrogate = (await tool("get_text")).text.length > 0;

await tool("save_document", { path: output });

// Many notes: the inspection hands them out in pages.
const commands = [];
for (let i = 0; i < 250; i++) {
  commands.push({ command: "insert.closeHeader" }, { command: "references.footnote", params: { text: `note ${i}` } });
}
const batch = await client.callTool({ name: "batch", arguments: { commands } });
seen.batchFailed = batch.isError === true;
const page = await client.callTool({ name: "inspect_document", arguments: { limit: 1 } });
const first = JSON.parse(page.content[0].text);
seen.notesPage = {
  bytes: page.content[0].text.length,
  parts: first.parts.length,
  totalParts: first.totalParts,
  moreParts: first.moreParts,
  nextPart: first.nextPart,
};
const rest = await tool("inspect_document", { limit: 1, partOffset: first.nextPart });
seen.notesRest = { parts: rest.parts.length, moreParts: rest.moreParts, firstId: rest.parts[0]?.id ?? null };

await client.close();
process.stdout.write(JSON.stringify(seen) + "\n");
