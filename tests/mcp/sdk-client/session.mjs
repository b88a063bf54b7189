// One agent session against `scrivano-cli mcp`, through the official MCP client SDK and its
// standard-input transport: initialise, list the tools and resources, build a document with
// a heading and a bold word, look at it, and save it as .docx and .pdf.
//
//   node session.mjs <path of scrivano-cli> <output folder>
//
// Prints one JSON object with what the session saw; the calling test checks it and the files.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import path from "node:path";

const [cli, outFolder] = process.argv.slice(2);
if (!cli || !outFolder) {
  console.error("usage: node session.mjs <scrivano-cli> <output folder>");
  process.exit(2);
}

const transport = new StdioClientTransport({ command: cli, args: ["mcp"], stderr: "inherit" });
let negotiated = null;
const setVersion = transport.setProtocolVersion?.bind(transport);
transport.setProtocolVersion = (version) => {
  negotiated = version;
  setVersion?.(version);
};
const client = new Client({ name: "scrivano-sdk-test", version: "1.0.0" });
await client.connect(transport);

const seen = {
  server: client.getServerVersion(),
  protocolVersion: negotiated,
  instructions: client.getInstructions(),
  tools: [],
  resources: [],
  calls: [],
};

const listed = await client.listTools();
seen.tools = listed.tools.map((t) => t.name);
seen.resources = (await client.listResources()).resources.map((r) => r.uri);

// Runs one tool; records its name, error flag and first text.
async function tool(name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  const text = result.content.find((c) => c.type === "text")?.text ?? null;
  seen.calls.push({ name, isError: result.isError === true, text });
  return result;
}

await tool("new_document", { template: "blank" });
await tool("type_text", { text: "Quarterly Report" });
await tool("execute", { command: "para.style", params: { style: "Heading 1" } });
await tool("execute", { command: "text.newParagraph" });
await tool("execute", { command: "para.style", params: { style: "Normal" } });
await tool("type_text", { text: "Sales rose and the outlook is bright.\nCosts fell.", paragraphs: true });
await tool("select_text", { text: "bright" });
await tool("execute", { command: "format.bold" });
const text = await tool("get_text");
seen.text = JSON.parse(text.content[0].text).text;
await tool("inspect_document");
const document = await client.readResource({ uri: "scrivano://document" });
seen.documentResource = document.contents[0].mimeType;
const page = await tool("render_page", { page: 1, scale: 0.5 });
seen.render = page.content.map((c) => (c.type === "image" ? { type: c.type, mimeType: c.mimeType, bytes: c.data.length } : c));
await tool("save_document", { path: path.join(outFolder, "report.docx") });
await tool("save_document", { path: path.join(outFolder, "report.pdf") });
await tool("Execute", { command: "format.bold" });

await client.close();
process.stdout.write(JSON.stringify(seen) + "\n");
