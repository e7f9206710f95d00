// Placeholder until the workbench frame mounts here.
export function StartPage() {
  return (
    <main className="p-4 text-sm">
      <h1 className="font-semibold">Fenwara Calculator</h1>
    </main>
  );
}
